// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/launchrequest.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

/** The bytes a later start sends to the running process of its bundle over the instance
 *  socket. A message is a header of 8 bytes, the magic "UmbL" and the payload's length as a
 *  32-bit big-endian number, then the payload: a CBOR map with "version" (1), "kind"
 *  ("launch" or "open"), "arguments" and "paths" (arrays of text), and, when known,
 *  "desktopFile", "activationToken" (text) and "pointer" ([x, y] in device pixels). Keys
 *  it does not know are ignored. The receiver answers one acknowledgement byte once it has
 *  taken the request, and nothing for a message it refuses. */
namespace InstanceMessage {

inline constexpr qsizetype headerSize = 8;
/** Larger payloads are refused unread. */
inline constexpr quint32 maximumPayload = 64 * 1024;
inline constexpr char acknowledgement = 0x06;

/** The whole message. The socket carries starts: requests of other kinds travel as launch. */
QByteArray encode(const LaunchRequest &request);
/** The payload length a header announces; nothing when the bytes are no header of this
 *  protocol. The length is not checked against the maximum. */
std::optional<quint32> payloadLength(QByteArrayView header);
/** The request in a payload; nothing unless it is exactly one well-formed map of version 1. */
std::optional<LaunchRequest> decode(QByteArrayView payload);

} // namespace InstanceMessage
