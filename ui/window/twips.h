// Twips: the window's positions and sizes are given in twips, 15 to a pixel at 96 dots per
// inch. Qt scales logical pixels on displays of other densities.
#pragma once

#include <QRect>
#include <QSize>

namespace kavu::window {

inline constexpr int kTwipsPerPixel = 15;

constexpr int TwipsToPixels(int twips) { return twips / kTwipsPerPixel; }

// A box of left, top, width and height in twips.
inline QRect TwipRect(int left, int top, int width, int height) {
  return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width),
               TwipsToPixels(height));
}

inline QSize TwipSize(int width, int height) {
  return QSize(TwipsToPixels(width), TwipsToPixels(height));
}

}  // namespace kavu::window
