#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <ctime>

// The marks of a start-up measurement, as wall-clock nanoseconds since the
// epoch so that the script can take them from the moment it started the
// process: the window's first paint, whatever it shows (the console's
// splash); the first paint of a widget of type W (the application view);
// then the end of the first frame that paints the widget named `dataWidget`
// (any widget when it is empty) after the reply whose address holds
// `dataReply` has ended (the data in sight).
// Printed as "window first data" on the standard output, then the
// application quits; data is 0 when it never came within 20 s.
template <typename W> class StartMarks final : public QObject {
public:
    StartMarks(QString dataWidget, QString dataReply)
        : dataWidget_(std::move(dataWidget))
        , dataReply_(std::move(dataReply))
    {
        QTimer::singleShot(20000, this, [this] { report(); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MetaCall:
            // The replies' ends come as queued calls from the network thread.
            if (auto *reply = qobject_cast<QNetworkReply *>(watched);
                reply && reply->url().toString().contains(dataReply_))
                replies_.append(reply);
            break;
        case QEvent::UpdateRequest:
            // A frame starts: it shows the data when the reply had ended
            // before it and it paints the data's widget.
            frameAfterReply_ = replyEnded();
            dataPainted_ = false;
            if (frameAfterReply_ && dataNs_ == 0)
                QTimer::singleShot(0, this, [this] {
                    if (dataPainted_ && dataNs_ == 0) {
                        dataNs_ = now();
                        report();
                    }
                });
            break;
        case QEvent::Paint:
            if (windowNs_ == 0 && watched->isWidgetType())
                windowNs_ = now();
            if (firstNs_ == 0 && qobject_cast<W *>(watched))
                firstNs_ = now();
            if (frameAfterReply_)
                for (const QObject *widget = watched; widget && !dataPainted_; widget = widget->parent())
                    dataPainted_ = dataWidget_.isEmpty() || widget->objectName() == dataWidget_;
            break;
        default:
            break;
        }
        return false;
    }

private:
    static qint64 now()
    {
        timespec time {};
        clock_gettime(CLOCK_REALTIME, &time);
        return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
    }

    bool replyEnded() const
    {
        for (const QPointer<QNetworkReply> &reply : replies_)
            if (!reply || reply->isFinished())
                return true;
        return false;
    }

    void report()
    {
        if (reported_)
            return;
        reported_ = true;
        QTextStream(stdout) << windowNs_ << ' ' << firstNs_ << ' ' << dataNs_ << '\n';
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }

    QString dataWidget_;
    QString dataReply_;
    QList<QPointer<QNetworkReply>> replies_;
    bool frameAfterReply_ = false;
    bool dataPainted_ = false;
    bool reported_ = false;
    qint64 windowNs_ = 0;
    qint64 firstNs_ = 0;
    qint64 dataNs_ = 0;
};
