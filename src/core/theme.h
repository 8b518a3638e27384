#pragma once

#include <QString>

// The gauge's ball and the process window share one colour scale for the
// memory in use: above 79 % red, 65-79 % yellow, below 65 % green.
enum class MemLevel { Green, Yellow, Red };

MemLevel memLevel(int percent);

// Resource path of the ball texture for `percent`.
QString textureFor(int percent);

// First row of the 30-row window cut out of the texture: 0 at 0 % (all dark,
// an empty ball), 30 at 100 % (all bright, a full ball).
int textureRow(int percent);

// The process window's colour, used for its background and the kill button.
QString themeColour(int percent);

// The process window's style sheet for `percent`.
QString themeStyleSheet(int percent);
