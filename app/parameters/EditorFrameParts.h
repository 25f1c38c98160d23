#pragma once
// Parts both parameter editors are built of: the button bar at the bottom,
// its buttons at fixed places, and the hidden labels that carry the fonts of
// the controls the editors build at run time.

class QLabel;
class QPushButton;
class QWidget;

// A button of the bar, at its place in the bar; Return does not press it.
QPushButton* AddEditorBarButton(QWidget* Bar, const char* Name, const char* Caption, const char* Hint, int Left,
                                int Width);
// A hidden label with the run-time controls' font: Arial of 13 pixels, fixed
// pitch for the lists.
QLabel* AddFontCarrierLabel(QWidget* Editor, const char* Name, bool FixedPitch);
