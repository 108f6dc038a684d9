#pragma once
// Measuring the ink of black text in a picture, to tell whether a painting cut letters off.

#include <QtGui/QColor>
#include <QtGui/QImage>

#include <cstdlib>

namespace qx::controls::testing {

// The number of pixel rows holding ink of black text (dark grey to black, not coloured rules or a
// white background): one line of text cut at its top or bottom has fewer than the same line whole.
inline int TextInkRows(const QImage& image)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 160 && c.green() < 160 && c.blue() < 160 && std::abs(c.blue() - c.red()) < 30) {
                ++rows;
                break;
            }
        }
    return rows;
}

} // namespace qx::controls::testing
