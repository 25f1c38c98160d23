/*
 * Watches the show and hide events of the whole application through an event filter. A modal
 * window showing is reported at once; the closing of the last one is reported from a queued check.
 * Events are passed on unchanged.
 */
#include "ModalWindowWatch.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

ModalWindowWatch::ModalWindowWatch(QObject* parent) : QObject(parent)
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->installEventFilter(this);
}

ModalWindowWatch::~ModalWindowWatch()
{
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

bool ModalWindowWatch::ModalWindowOpen()
{
    return QApplication::activeModalWidget() != nullptr;
}

void ModalWindowWatch::RaiseModalWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

bool ModalWindowWatch::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide)
        return false;
    // Child widgets get show and hide events too; only top-level windows matter here.
    const auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow())
        return false;
    if (type == QEvent::Show && window->isModal())
        emit modalWindowShown();
    // Any window's hiding queues the check, but several in a row share one. If two nested dialogs
    // close together, the signal comes once; if the outer one stays open, it does not come.
    if (type == QEvent::Hide && !checkQueued_) {
        // The window leaves the modal ones after its event: look once it has.
        checkQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                checkQueued_ = false;
                if (!ModalWindowOpen())
                    emit allModalWindowsClosed();
            },
            Qt::QueuedConnection);
    }
    return false;
}
