#pragma once
// The contactor of a lag pump in the lag pump window, closed or open: its
// three main contacts between the supply below and the motor above, and the
// coil's lamp. The window shows one of the two pictures of each contactor.

#include <QString>
#include <QWidget>

class TContactorPicture : public QWidget
{
    Q_OBJECT
public:
    TContactorPicture(bool Closed, const QString& Caption, QWidget* parent);

    bool Closed() const { return closed_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool closed_;
    QString caption_;
};
