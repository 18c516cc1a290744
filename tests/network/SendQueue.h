#pragma once
// What the system holds of this machine's connections to a port on
// 127.0.0.1, as it tells every program that asks (its socket diagnostics,
// as `ss -tm` shows them): lets a test know that the link waits on an
// instrument that reads nothing, with nothing counted inside the link.

#include <QtGlobal>

#include <cstring>

#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace NetworkTest {

// Whether the system takes no more, for now, of what a connection to
// 127.0.0.1:`port` sends: it holds so much of it, unsent or not yet
// acknowledged, that it no longer tells the sender it may write (the room
// left in the send buffer is less than half of what it holds, the system's
// own test), and the bytes it holds go nowhere while the other end reads
// nothing. False when there is no such connection, or when the system does
// not say.
inline bool sendQueueFullTo(quint16 port)
{
    const int diag = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (diag < 0)
        return false;
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } ask;
    std::memset(&ask, 0, sizeof ask);
    ask.header.nlmsg_len = sizeof ask;
    ask.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    ask.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    ask.request.sdiag_family = AF_INET;
    ask.request.sdiag_protocol = IPPROTO_TCP;
    ask.request.idiag_states = 1u << TCP_ESTABLISHED;
    ask.request.idiag_ext = 1u << (INET_DIAG_SKMEMINFO - 1);
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    bool full = false;
    if (::sendto(diag, &ask, sizeof ask, 0, reinterpret_cast<sockaddr *>(&kernel), sizeof kernel) == sizeof ask) {
        alignas(nlmsghdr) char buffer[32768];
        for (bool done = false; !done;) {
            const ssize_t got = ::recv(diag, buffer, sizeof buffer, 0);
            if (got <= 0)
                break;
            int left = int(got);
            for (auto *message = reinterpret_cast<nlmsghdr *>(buffer); NLMSG_OK(message, left);
                 message = NLMSG_NEXT(message, left)) {
                if (message->nlmsg_type == NLMSG_DONE || message->nlmsg_type == NLMSG_ERROR) {
                    done = true;
                    break;
                }
                const auto *socket = static_cast<const inet_diag_msg *>(NLMSG_DATA(message));
                if (socket->id.idiag_dport != htons(port) || socket->id.idiag_dst[0] != htonl(INADDR_LOOPBACK))
                    continue;
                int attributes = int(message->nlmsg_len - NLMSG_LENGTH(sizeof *socket));
                for (auto *attribute = reinterpret_cast<rtattr *>(const_cast<inet_diag_msg *>(socket) + 1);
                     RTA_OK(attribute, attributes); attribute = RTA_NEXT(attribute, attributes)) {
                    if (attribute->rta_type != INET_DIAG_SKMEMINFO ||
                        RTA_PAYLOAD(attribute) < SK_MEMINFO_WMEM_QUEUED * sizeof(quint32) + sizeof(quint32))
                        continue;
                    const auto *memory = static_cast<const quint32 *>(RTA_DATA(attribute));
                    const quint32 held = memory[SK_MEMINFO_WMEM_QUEUED];
                    const quint32 buffer = memory[SK_MEMINFO_SNDBUF];
                    if (held >= buffer || buffer - held < held / 2)
                        full = true;
                }
            }
        }
    }
    ::close(diag);
    return full;
}

} // namespace NetworkTest
