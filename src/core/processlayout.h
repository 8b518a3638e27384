#pragma once

// The process window's fixed sizes and its table's columns. The end-to-end
// harness (tests/e2e/desktop.py) keeps one copy of these numbers to aim its
// clicks; a change here goes there too.

// The columns of the process table, left to right. A row keeps its pid in
// the name cell (Qt::WhatsThisRole).
enum ProcessColumn : int { NameColumn = 0, CpuColumn = 1, MemColumn = 2, TickColumn = 3 };
constexpr int processColumns = 4;

// Column widths in pixels; the tick column stretches over what is left.
constexpr int nameColumnWidth = 120;
constexpr int cpuColumnWidth = 40;
constexpr int memColumnWidth = 40;
constexpr int tickColumnWidth = 30;

constexpr int tableHeaderHeight = 20;
constexpr int tableRowHeight = 25;
constexpr int tableWidth = 230;
constexpr int tableHeight = 250;

// The whole window: the table and the buttons under it.
constexpr int processWindowWidth = 230;
constexpr int processWindowHeight = 320;
