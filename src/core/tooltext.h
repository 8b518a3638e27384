#pragma once

#include <QByteArray>
#include <QString>

// A tool's output as text: UTF-8, up to its first NUL byte.
QString outputText(const QByteArray &output);
