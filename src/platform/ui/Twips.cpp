/*
 * Converts between twips and pixels at a given resolution, rounding to the nearest integer, for
 * example 720 twips at 96 dpi gives 48 pixels.
 */
#include "platform/ui/Twips.h"

#include <QWidget>
#include <cmath>

namespace tpv::ui {

int twipsToPixels(int twips, int dpi)
{
    return static_cast<int>(std::lround(twips * static_cast<double>(dpi) / 1440.0));
}

int pixelsToTwips(int pixels, int dpi)
{
    return static_cast<int>(std::lround(pixels * 1440.0 / dpi));
}

int leftTwips(const QWidget* widget)
{
    return pixelsToTwips(widget->x(), widget->logicalDpiX());
}

int topTwips(const QWidget* widget)
{
    return pixelsToTwips(widget->y(), widget->logicalDpiY());
}

} // namespace tpv::ui
