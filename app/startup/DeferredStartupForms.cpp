/*
 * Puts off creating forms, and work that depends on them, until the main window has painted. One
 * holder object at a time collects both: it can be made early to gather work, and is given the
 * window and the steps later. A paint of that window, user input, a timeout or an explicit call
 * all lead to finish(), which creates the forms first and then runs the work in the order it was
 * added. After that the holder deletes itself, and new work runs at once.
 */
#include "DeferredStartupForms.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace
{

// Holds the forms and the work until the window's first paint or the user's first input.
class BehindWindow : public QObject
{
public:
    BehindWindow()
    {
        // Filtering on the application shows input meant for any object before that object
        // receives it.
        qApp->installEventFilter(this);
        // A window that never paints (minimized at once) still gets its forms.
        QTimer::singleShot(kLatestMs, this, [this] { finish(); });
    }

    void watch(QWidget* window, std::vector<StartupFormStep> later, std::function<void(const QString&)> advance)
    {
        later_ = std::move(later);
        advance_ = std::move(advance);
        window_ = window;
        window->installEventFilter(this);
    }

    void add(std::function<void()> work) { work_.push_back(std::move(work)); }

    // done_ is set before anything else, so a step or a piece of work that calls back in here
    // returns at once, and work handed to RunBehindShownWindow() from then on runs directly
    // instead of joining a list already taken.
    void finish()
    {
        if (done_)
            return;
        done_ = true;
        qApp->removeEventFilter(this);
        if (window_)
            window_->removeEventFilter(this);
        // Moved out first: a step that asks for them again finds none.
        const std::vector<StartupFormStep> steps = std::move(later_);
        later_.clear();
        if (!advance_)
            advance_ = [](const QString&) {};
        CreateStartupForms(steps, advance_);
        const std::vector<std::function<void()>> work = std::move(work_);
        work_.clear();
        for (const auto& w : work)
            if (w)
                w();
        // finish() may have been called from this object's own eventFilter(), so deletion has to
        // wait for the event loop.
        deleteLater();
    }

    bool waiting() const { return !done_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (done_)
            return false;
        switch (event->type()) {
        case QEvent::Paint:
            // After this paint and its flush to the screen.
            if (window_ && watched == window_.data() && !queued_) {
                // Further paints before the timer fires must not queue a second finish().
                queued_ = true;
                QTimer::singleShot(0, this, [this] { finish(); });
            }
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::Drop:
            // What the input does may use any of the forms.
            finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    static constexpr int kLatestMs = 2000;
    std::vector<StartupFormStep> later_;
    std::function<void(const QString&)> advance_;
    std::vector<std::function<void()>> work_;
    // Becomes null if the window is destroyed while the forms still wait.
    QPointer<QWidget> window_;
    bool queued_ = false;
    bool done_ = false;
};

QPointer<BehindWindow> behind;

BehindWindow& holder()
{
    // A finished holder exists until the event loop deletes it, so a non-null pointer alone does
    // not mean that it still takes work.
    if (!behind || !behind->waiting())
        behind = new BehindWindow;
    return *behind;
}

} // namespace

// With steps A, B, C, D and B as the last, `steps` keeps A, B and the result is C, D. If the name
// is not found, `steps` stays whole and the result is empty.
std::vector<StartupFormStep> StepsAfter(std::vector<StartupFormStep>& steps, const QString& lastBeforeShowing)
{
    std::vector<StartupFormStep> later;
    const auto last = std::find_if(steps.begin(), steps.end(),
                                   [&](const StartupFormStep& s) { return s.formClass == lastBeforeShowing; });
    if (last == steps.end())
        return later;
    later.assign(std::make_move_iterator(last + 1), std::make_move_iterator(steps.end()));
    steps.erase(last + 1, steps.end());
    return later;
}

// With steps A, B, C, D, E, C as the last and A in `alsoLater`, `steps` keeps B, C and the result
// is A, D, E.
std::vector<StartupFormStep> StepsAfter(std::vector<StartupFormStep>& steps, const QString& lastBeforeShowing,
                                        const QStringList& alsoLater)
{
    const bool lastFound = std::any_of(steps.begin(), steps.end(),
                                       [&](const StartupFormStep& s) { return s.formClass == lastBeforeShowing; });
    // Without this check an unknown name would still move the `alsoLater` steps out.
    if (!lastFound)
        return {};
    std::vector<StartupFormStep> after = StepsAfter(steps, lastBeforeShowing);
    const auto kept = std::stable_partition(steps.begin(), steps.end(), [&](const StartupFormStep& s) {
        // The last step stays even if `alsoLater` names it too.
        return s.formClass == lastBeforeShowing || !alsoLater.contains(s.formClass);
    });
    std::vector<StartupFormStep> later(std::make_move_iterator(kept), std::make_move_iterator(steps.end()));
    steps.erase(kept, steps.end());
    later.insert(later.end(), std::make_move_iterator(after.begin()), std::make_move_iterator(after.end()));
    return later;
}

void CreateStartupFormsBehind(QWidget* window, std::vector<StartupFormStep> later,
                              std::function<void(const QString&)> advance)
{
    // No window means no paint to wait for: the forms are created now, and then the work a holder
    // has gathered is run.
    if (!window) {
        CreateStartupForms(later, advance);
        FinishStartupForms();
        return;
    }
    holder().watch(window, std::move(later), std::move(advance));
}

void HoldBehindShownWindow()
{
    holder();
}

void RunBehindShownWindow(std::function<void()> work)
{
    if (behind && behind->waiting())
        behind->add(std::move(work));
    else if (work)
        work();
}

void FinishStartupForms()
{
    if (behind)
        behind->finish();
}

bool StartupFormsWaiting()
{
    return behind && behind->waiting();
}
