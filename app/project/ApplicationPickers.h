#pragma once
// The application pickers shown when a project starts: one per drive model,
// each offering its applications as a picture and a two-line link. A click
// chooses the application and closes the picker; the close box chooses none.

#include <QDialog>
#include <QList>
#include <cstdint>

class QComboBox;
class QToolButton;

class TApplicationPicker : public QDialog
{
    Q_OBJECT
public:
    // Selection: the code clicked, 0 when closed without a choice.
    int32_t Selection = 0;
    // With a lag-pump list: its position + 1 at the last closing (0 before).
    int32_t intNumberofLagPumps = 0;
    QComboBox* LagPumps = nullptr;

    const QList<int32_t>& Offered() const { return offered_; }
    // The link of an application (nullptr when not offered).
    QToolButton* ApplicationLink(int32_t Code) const;

    // Selection := 0; the links take their texts from the application list.
    void FormShow();

protected:
    TApplicationPicker(const QString& objectName, int32_t SeriesId, bool Lite, bool LagPumpList, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void updateLinkTexts();

    QList<int32_t> offered_;
    int32_t seriesId_ = 0;
    bool lite_ = false;
};

// Tivera Max drives.
class TProjectView : public TApplicationPicker
{
    Q_OBJECT
public:
    explicit TProjectView(QWidget* parent = nullptr);
};
// Tivera Lite drives.
class TProjectView2 : public TApplicationPicker
{
    Q_OBJECT
public:
    explicit TProjectView2(QWidget* parent = nullptr);
};
// TvOMNI drives.
class TProjectView3 : public TApplicationPicker
{
    Q_OBJECT
public:
    explicit TProjectView3(QWidget* parent = nullptr);
};

extern TProjectView* ProjectView;
extern TProjectView2* ProjectView2;
extern TProjectView3* ProjectView3;

// The picker of a drive series (by its series id), nullptr when it has none
// or the picker was not created.
TApplicationPicker* ApplicationPickerForSeries(int32_t SeriesId);
