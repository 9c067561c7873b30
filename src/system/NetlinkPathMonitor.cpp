/*
 * Turns kernel routing messages into a delayed pathChanged signal. start opens the socket and arms
 * the timer; later the notifier calls readMessages, which empties the socket and restarts the same
 * timer, whose time-out emits the signal. With a 500 ms interval, messages at 0, 200 and 600 ms
 * give one signal at 1100 ms.
 */
#include "NetlinkPathMonitor.h"

#include "DebugManager.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

NetlinkPathMonitor::NetlinkPathMonitor(std::chrono::milliseconds debounce, QObject* parent)
    : INetworkPathMonitor(parent) {
    debounce_.setSingleShot(true);
    debounce_.setInterval(debounce);
    connect(&debounce_, &QTimer::timeout, this, &INetworkPathMonitor::pathChanged);
}

NetlinkPathMonitor::~NetlinkPathMonitor() {
    // The notifier goes first, so it never watches a closed descriptor.
    delete notifier_;
    if (socket_ >= 0) {
        ::close(socket_);
    }
}

void NetlinkPathMonitor::start() {
    if (socket_ < 0) {
        socket_ = ::socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
        sockaddr_nl address{};
        address.nl_family = AF_NETLINK;
        address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV4_ROUTE;
        if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            Log::error(QStringLiteral("Cannot watch network changes: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno))));
            if (socket_ >= 0) {
                ::close(socket_);
                // Back to -1, so the destructor does not close it again and a later start can
                // retry.
                socket_ = -1;
            }
        } else {
            notifier_ = new QSocketNotifier(socket_, QSocketNotifier::Read, this);
            connect(notifier_, &QSocketNotifier::activated, this, &NetlinkPathMonitor::readMessages);
        }
    }
    debounce_.start();
}

void NetlinkPathMonitor::readMessages() {
    char buffer[8192];
    bool received = false;
    // Reads until the non-blocking socket is empty. The contents are dropped, so a message cut off
    // by the buffer does no harm.
    for (;;) {
        const ssize_t size = ::recv(socket_, buffer, sizeof buffer, 0);
        if (size > 0) {
            received = true;
            continue;
        }
        if (size < 0 && errno == EINTR) {
            continue;
        }
        if (size < 0 && errno == ENOBUFS) {
            received = true; // messages were lost: the path has changed all the same
            continue;
        }
        break;
    }
    if (received) {
        debounce_.start();
    }
}
