#pragma once
// The one way the program's logic asks a person something. Every modal
// question (a message box, the Related Parameters confirmation, the
// Communication Error dialog, ...) is a Question of a named kind. In the
// program each kind is answered by the real dialog that registered itself
// as the kind's presenter; in tests a ScriptedAnswers object answers instead,
// so no test ever waits for a click.

#include <QString>
#include <QVariantMap>
#include <any>
#include <deque>
#include <functional>
#include <vector>

class QObject;
class QWidget;

namespace modal {

struct Question {
    QString kind{};      // who asks, e.g. "message", "related-parameters", "comm-error"
    QString title{};
    QString text{};      // the main text
    QString comment{};   // further text, if any
    int mode = 0;      // the asker's button layout
    QVariantMap details{}; // plain data the answer may depend on
    std::any payload{};  // what the real dialog needs to show (kind specific)
    QWidget* parent = nullptr;
};

using Presenter = std::function<int(Question&)>;

// The real dialog for a kind; the GUI registers one per kind at start-up.
void registerPresenter(const QString& kind, Presenter presenter);
void unregisterPresenter(const QString& kind);

// Asks the question and returns the answer (a dialog's modal result).
// With neither a scripted answer nor a presenter the fallback is returned.
int ask(Question& question, int fallback = 0);

// Whether a question is being asked now (its box open, or a scripted answer being made).
bool asking();

// For what the program found by itself (a lost link, a drive that fell
// silent): tells it from the event loop once no question is open, so that one
// box never opens on top of another the user is reading. Dropped when the
// context goes first.
void tellWhenFree(QObject* context, std::function<void()> tell);

// Scripted answers for tests: while an instance lives, every question is
// answered from it and recorded.
class ScriptedAnswers {
public:
    ScriptedAnswers();
    ~ScriptedAnswers();
    ScriptedAnswers(const ScriptedAnswers&) = delete;
    ScriptedAnswers& operator=(const ScriptedAnswers&) = delete;

    // Answers the next question (of any kind) with this result.
    void push(int answer);
    // Answers every question of a kind through a handler (it may change the payload).
    void handle(const QString& kind, Presenter handler);
    // The answer when nothing is scripted (default 0).
    void setDefaultAnswer(int answer) { defaultAnswer_ = answer; }

    const std::vector<Question>& asked() const { return asked_; }
    int count(const QString& kind) const;
    // Questions asked that found no scripted answer and took the default.
    int unanswered() const { return unanswered_; }
    // The most questions that were open at once (2 or more: one asked on top of another).
    int deepest() const { return deepest_; }

    int answer(Question& question);

private:
    std::deque<int> queue_;
    std::vector<std::pair<QString, Presenter>> handlers_;
    std::vector<Question> asked_;
    int defaultAnswer_ = 0;
    int unanswered_ = 0;
    int deepest_ = 0;
    ScriptedAnswers* previous_ = nullptr;
};

} // namespace modal
