#pragma once

class QWidget;

namespace tpv::ui {

/// Positions the program sets are in twips (1/1440 inch), converted with
/// the screen's logical resolution.
int twipsToPixels(int twips, int dpi);
int pixelsToTwips(int pixels, int dpi);

/// A widget's position within its parent, in twips.
int leftTwips(const QWidget* widget);
int topTwips(const QWidget* widget);

} // namespace tpv::ui
