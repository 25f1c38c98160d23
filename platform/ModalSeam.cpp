/*
 * Routes a question to whoever can answer it: the innermost living script first, then the
 * presenter registered for the kind, then the caller's fallback. A depth counter, raised while an
 * answer is being made, lets messages from elsewhere wait until no question is open. The registry,
 * the script pointer and the counter are process-wide and unguarded, so calls belong on one
 * thread.
 */
#include "ModalSeam.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <algorithm>

namespace modal {

namespace {
QHash<QString, Presenter>& presenters()
{
    static QHash<QString, Presenter> table;
    return table;
}
ScriptedAnswers* g_script = nullptr;
int g_depth = 0;

// Counts a question as open for the scope's lifetime, so an early return or an exception from a
// presenter lowers the count again.
class DepthScope
{
public:
    DepthScope() { ++g_depth; }
    ~DepthScope() { --g_depth; }
    DepthScope(const DepthScope&) = delete;
    DepthScope& operator=(const DepthScope&) = delete;
};

// How often a waiting message looks again whether the open box has closed.
constexpr int kFreeCheckMs = 100;
} // namespace

void registerPresenter(const QString& kind, Presenter presenter)
{
    presenters().insert(kind, std::move(presenter));
}

void unregisterPresenter(const QString& kind)
{
    presenters().remove(kind);
}

int ask(Question& question, int fallback)
{
    DepthScope open;
    if (g_script)
        return g_script->answer(question);
    const auto it = presenters().constFind(question.kind);
    if (it == presenters().constEnd() || !*it)
        return fallback;
    return (*it)(question);
}

bool asking()
{
    return g_depth > 0;
}

void tellWhenFree(QObject* context, std::function<void()> tell)
{
    QPointer<QObject> guard(context);
    // Even with nothing open the message goes through the event loop, never straight from the
    // caller. While a box is open the wait starts over.
    QTimer::singleShot(asking() ? kFreeCheckMs : 0, context, [guard, tell = std::move(tell)]() mutable {
        if (!guard)
            return;
        if (asking())
            tellWhenFree(guard, std::move(tell));
        else
            tell();
    });
}

ScriptedAnswers::ScriptedAnswers() : previous_(g_script)
{
    // Scripts nest: each hides the one before and puts it back when it ends, so they must end in
    // reverse order.
    g_script = this;
}

ScriptedAnswers::~ScriptedAnswers()
{
    g_script = previous_;
}

void ScriptedAnswers::push(int answer)
{
    queue_.push_back(answer);
}

void ScriptedAnswers::handle(const QString& kind, Presenter handler)
{
    handlers_.emplace_back(kind, std::move(handler));
}

int ScriptedAnswers::count(const QString& kind) const
{
    int n = 0;
    for (const Question& q : asked_)
        if (q.kind == kind)
            ++n;
    return n;
}

int ScriptedAnswers::answer(Question& question)
{
    asked_.push_back(question);
    // The depth already includes this question: 1 for a lone one, 2 for one asked from inside a
    // handler.
    deepest_ = std::max(deepest_, g_depth);
    // Handlers come before the queue and leave it untouched; the first one added for a kind wins.
    for (auto& [kind, handler] : handlers_)
        if (kind == question.kind)
            return handler(question);
    if (!queue_.empty()) {
        const int a = queue_.front();
        queue_.pop_front();
        return a;
    }
    ++unanswered_;
    return defaultAnswer_;
}

} // namespace modal
