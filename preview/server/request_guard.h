// Who may ask the server anything: only the page it serves, in the user's
// browser. Every web page the user visits can send requests to a server on
// the user's machine, so each request is checked before any work:
//
//   Host            the address the server listens on, by number, with its
//                   port; "localhost" too when that is a loopback address.
//                   A name is refused, so that a name an attacker rebinds to
//                   127.0.0.1 (DNS rebinding) does not become our origin.
//                   A server listening on every address (0.0.0.0, ::)
//                   takes any address by number.
//   Sec-Fetch-Site  "same-origin" or "none" (typed in the address bar), or
//                   absent (a browser without it, curl).
//   Origin, Referer when present, our origin: http://HOST.
//   token           a server listening beyond loopback prints its page's
//                   address with ?token=T, T new at each start (as notebook
//                   servers do); every request must then carry T, in its
//                   query or in the cookie napsheen-token-PORT that the page
//                   gets with T (HttpOnly, SameSite=Strict).
//   body            none: the server answers GET alone, and a body is
//                   refused (413) before a byte of it is read.
//   text            every parameter's name and value valid UTF-8.
//
// A refusal names the header or parameter at fault, as every bad request's
// answer does: {"field": NAME, "error": MESSAGE}.
#ifndef NAPSHEEN_PREVIEW_SERVER_REQUEST_GUARD_H
#define NAPSHEEN_PREVIEW_SERVER_REQUEST_GUARD_H

#include <optional>
#include <string>

namespace httplib {
struct Request;
}

namespace preview {

// Whether `address` reaches only this machine: "localhost", 127.0.0.0/8,
// ::1 or ::ffff:127.x.y.z, written as an address (not "127.example.com").
bool loopback(const std::string& address);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool valid_utf8(const std::string& text);

struct Listening {
    std::string address; // as --address gave it
    int port = 0;
    std::string token; // empty: none asked for (loopback)
};

// The listening of a server bound to `address`, `port`: with a new random
// token when the address is not loopback.
Listening listening_on(const std::string& address, int port);

// The page's address as the server prints it.
std::string page_address(const Listening& listening);

// The name of the cookie that carries the token: one per port, since
// browsers share cookies between the ports of a host.
std::string token_cookie(const Listening& listening);

struct Refusal {
    int status;
    std::string field;
    std::string message;
};

// Why this request may not be served; none when it may.
std::optional<Refusal> refusal_of(const Listening& listening, const httplib::Request& request);

} // namespace preview

#endif
