// Socket signals delivered from the event loop instead of from inside the socket. A handler may then
// delete its socket or open a message box, and a deleted socket's last signals vanish with it.
#pragma once

#include <QTcpSocket>

#include <utility>

template <typename Signal, typename Handler>
void OnSocketEvent(QTcpSocket& socket, Signal signal, Handler handler)
{
    QObject::connect(&socket, signal, &socket, std::move(handler), Qt::QueuedConnection);
}
