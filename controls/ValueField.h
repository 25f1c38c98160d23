#pragma once
// A line edit never narrower than the widest value it is meant to hold, in
// the font and style it shows with (a layout may not squeeze it below that),
// so that such a value shows whole, from its first character to its last.

#include <QLineEdit>

namespace controls
{

class ValueField : public QLineEdit
{
    Q_OBJECT
public:
    explicit ValueField(const QString& widestValue, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int widthFor(const QString& text) const;

    QString widestValue_;
};

} // namespace controls
