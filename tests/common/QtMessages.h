#pragma once
// Qt's messages (qWarning and the like) while an instance lives.

#include <QString>
#include <QStringList>
#include <QtGlobal>

class QtMessages
{
public:
    QtMessages() { previous_ = qInstallMessageHandler(&QtMessages::record); }
    ~QtMessages() { qInstallMessageHandler(previous_); }
    QtMessages(const QtMessages&) = delete;
    QtMessages& operator=(const QtMessages&) = delete;
    static QStringList& recorded()
    {
        static QStringList list;
        return list;
    }
    static int count(const QString& Text) { return int(recorded().filter(Text).size()); }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& Text) { recorded() << Text; }
    QtMessageHandler previous_ = nullptr;
};
