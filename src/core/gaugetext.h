#pragma once

#include <QString>

// The figure on the ball: the memory in use in percent, without a percent
// sign, or "?" once a sample has been tried and none has given a figure yet.
// Before the first try the figure is the start value (nothing is made up).
QString memFigure(int percent, bool tried, bool sampled);

// What a screen reader reads of the gauge: the figure on the ball followed
// by "%" (a "?" stays bare), then the upload and download texts exactly as
// drawn, e.g. "内存 42%，↑1.2K，↓300B". A speed text that is empty (not
// drawn: the tool failed, or the gauge is folded) is left out.
QString gaugeDescription(const QString &figure, const QString &up, const QString &down);
