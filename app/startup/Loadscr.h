#pragma once
// The loading screen: a borderless start-up picture with two thin progress
// bars and a status line. Its first activation runs the start-up data
// loading (library cache, drive databases and catalogue); the start-up steps
// advance its bars; the main window's first showing hides and frees it.

#include <QString>
#include <QWidget>
#include <cstdint>

class QLabel;
class QProgressBar;

// The step counter of the bars.
class LoadingProgress {
public:
    // One step, or a jump to Pos when Pos > 0; returns the new step.
    int32_t Step(int32_t Pos);
    int32_t StatusIndicator = 0;
    // The status line for a text (the default text when it is empty).
    static QString StatusText(const QString& strStatus);
};

// The bars' design maximum (the catalogue building sets the same).
constexpr int kLoadingBarMaximum = 57;

class TLOADING : public QWidget {
    Q_OBJECT
public:
    explicit TLOADING(QWidget* parent = nullptr);

    void FormCreate();
    // Runs the start-up data loading; only the first call does anything.
    void FormActivate();
    void UpdateBar(const QString& strStatus, int32_t Pos, bool boolFinalizing);

    QLabel* Image4;
    QLabel* lblStarting;
    QProgressBar* cxLoadBar;
    QProgressBar* cxLoadBar2;
    int32_t& StatusIndicator;

private:
    LoadingProgress progress_;
    bool loaded_ = false;
};

extern TLOADING* LOADING;

// Starts drawing the loading screen's picture on a worker thread, so that the
// loading screen made later only takes it (made without this, it draws it).
void DrawLoadingPictureAhead();
