/*
 * Cuts before decoding; without a NUL, nul is -1 and everything is decoded.
 */
#include "tooltext.h"

QString outputText(const QByteArray &output)
{
    const int nul = output.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? output : output.left(nul));
}
