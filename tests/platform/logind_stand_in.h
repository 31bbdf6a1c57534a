#pragma once
// A bus of the test's own (a dbus-daemon with its own configuration, in a
// temporary folder) and a stand-in for the login manager on it: it hands out
// sleep inhibitors, knows which are still held, and announces sleep and
// resume as logind does. Never the machine's system bus.
//
//   CPrivateBus bus;                 // bus.Connect("watch") for the program's side
//   CLogindStandIn logind(bus);
//   logind.AnnounceSleep(true);      // PrepareForSleep(true)

#include "platform/sleep_watch.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <vector>

class CPrivateBus {
public:
    CPrivateBus()
    {
        const QString socket = folder_.filePath("bus");
        QFile config(folder_.filePath("bus.conf"));
        if (!config.open(QIODevice::WriteOnly))
            return;
        config.write(QStringLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                    "<busconfig><type>system</type><listen>unix:path=%1</listen>"
                                    "<auth>EXTERNAL</auth><policy context=\"default\">"
                                    "<allow user=\"*\"/><allow own=\"*\"/><allow send_destination=\"*\"/>"
                                    "<allow receive_sender=\"*\"/></policy></busconfig>\n")
                         .arg(socket)
                         .toUtf8());
        config.close();
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--nofork"), QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1"),
                       QStringLiteral("--config-file=") + config.fileName()});
        if (daemon_.waitForStarted(5000) && daemon_.waitForReadyRead(5000))
            address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
    }
    ~CPrivateBus()
    {
        for (const QString& name : names_)
            QDBusConnection::disconnectFromBus(name);
        daemon_.terminate();
        daemon_.waitForFinished(5000);
    }
    CPrivateBus(const CPrivateBus&) = delete;
    CPrivateBus& operator=(const CPrivateBus&) = delete;

    bool IsRunning() const { return !address_.isEmpty(); }
    const QString& Address() const { return address_; }
    // A connection of its own, by a name unique to this bus.
    QDBusConnection Connect(const QString& name)
    {
        const QString unique = name + QLatin1Char('@') + address_;
        names_.append(unique);
        return QDBusConnection::connectToBus(address_, unique);
    }

private:
    QTemporaryDir folder_;
    QProcess daemon_;
    QString address_;
    QStringList names_;
};

class CLogindStandIn : public QDBusVirtualObject {
public:
    explicit CLogindStandIn(CPrivateBus& bus) : connection_(bus.Connect(QStringLiteral("logind")))
    {
        registered_ = connection_.registerVirtualObject(QString::fromLatin1(kLoginPath), this) &&
                      connection_.registerService(QString::fromLatin1(kLoginService));
    }
    ~CLogindStandIn() override
    {
        connection_.unregisterObject(QString::fromLatin1(kLoginPath));
        for (const int held : held_)
            close(held);
    }

    bool IsRegistered() const { return registered_; }
    // Inhibitors handed out and not let go yet (their holders' ends all closed).
    int HeldInhibitors()
    {
        int count = 0;
        for (const int held : held_) {
            pollfd watch{held, POLLIN, 0};
            if (poll(&watch, 1, 0) == 0)
                ++count;  // no end-of-file: still held
        }
        return count;
    }
    int InhibitCalls() const { return inhibitCalls_; }
    QStringList LastInhibit() const { return lastInhibit_; }
    bool AnnounceSleep(bool sleeping)
    {
        QDBusMessage signal = QDBusMessage::createSignal(QString::fromLatin1(kLoginPath), QString::fromLatin1(kLoginManager),
                                                         QStringLiteral("PrepareForSleep"));
        signal << sleeping;
        return connection_.send(signal);
    }

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"%1\"><method name=\"Inhibit\"><arg type=\"s\"/><arg type=\"s\"/>"
                              "<arg type=\"s\"/><arg type=\"s\"/><arg type=\"h\" direction=\"out\"/></method>"
                              "<signal name=\"PrepareForSleep\"><arg type=\"b\"/></signal></interface>")
            .arg(QLatin1String(kLoginManager));
    }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.interface() != QLatin1String(kLoginManager) || message.member() != QLatin1String("Inhibit"))
            return false;
        ++inhibitCalls_;
        lastInhibit_.clear();
        for (const QVariant& argument : message.arguments())
            lastInhibit_.append(argument.toString());
        // As logind does: the caller gets one end of a pipe, and the inhibitor
        // lasts until every copy of that end is closed.
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return false;
        held_.push_back(ends[0]);
        connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
        close(ends[1]);
        return true;
    }

private:
    QDBusConnection connection_;
    bool registered_ = false;
    std::vector<int> held_;  // our ends of the inhibitors handed out
    int inhibitCalls_ = 0;
    QStringList lastInhibit_;
};
