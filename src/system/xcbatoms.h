#pragma once

// Interning atoms on an xcb connection: ask for several, then take the
// replies, so they cost one round trip together.

#include <QByteArray>

#include <xcb/xcb.h>

#include <cstdlib>

inline xcb_intern_atom_cookie_t askAtom(xcb_connection_t *connection, const char *name)
{
    return xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name);
}

// The atom, or XCB_ATOM_NONE where the server has none of that name.
inline xcb_atom_t replyAtom(xcb_connection_t *connection, xcb_intern_atom_cookie_t cookie)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t id = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return id;
}
