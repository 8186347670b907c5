/*
 * Decides whether a request may be served, before any work is done on it. refusal_of runs the
 * checks in a fixed order (Host, cross-site headers, token, method, body, text) and returns the
 * first failure. The Host check parses the header into host and port and compares them with the
 * listening address, by bytes when both are numbers and case-insensitively when not. listening_on
 * creates the token only for an address beyond loopback, and page_address and token_cookie build
 * the address and cookie name that carry it.
 */
#include "server/request_guard.h"

#include <arpa/inet.h>
#include <httplib.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <random>

namespace preview {

namespace {

std::string lower(std::string text)
{
    // Each char is cast to unsigned char first, because std::tolower on a negative char value is
    // undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// An address written as a number, brackets of an IPv6 one taken off.
std::optional<std::string> numeric(std::string address)
{
    // "[::1]" becomes "::1"; the size test leaves a bare "[]" as it is, and inet_pton then rejects
    // it.
    if (address.size() > 2 && address.front() == '[' && address.back() == ']')
        address = address.substr(1, address.size() - 2);
    std::array<unsigned char, 16> bytes{};
    // inet_pton is used only to test the form; a name such as "localhost" gives nullopt.
    if (inet_pton(AF_INET, address.c_str(), bytes.data()) == 1 ||
        inet_pton(AF_INET6, address.c_str(), bytes.data()) == 1)
        return address;
    return std::nullopt;
}

bool every_address(const std::string& address) { return address == "0.0.0.0" || address == "::"; }

struct HostPort {
    std::string host;
    int port = -1;
};

// "name:port", "1.2.3.4:port", "[::1]:port", or any of them without the port (80).
std::optional<HostPort> host_port(const std::string& header)
{
    const std::size_t bracket = header.rfind(']');
    const std::size_t colon = header.rfind(':');
    HostPort parsed;
    std::string port_text = "80";
    // The last colon counts only after any closing bracket: "[::1]:8080" gives host "[::1]" and
    // port "8080", while "[::1]" alone is all host, with port 80.
    if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
        parsed.host = header.substr(0, colon);
        port_text = header.substr(colon + 1);
    } else {
        parsed.host = header;
    }
    // At most five digits, so std::stoi cannot overflow; a number past 65535 simply never equals
    // the listening port.
    if (parsed.host.empty() || port_text.empty() || port_text.size() > 5 ||
        !std::all_of(port_text.begin(), port_text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return std::nullopt;
    parsed.port = std::stoi(port_text);
    parsed.host = lower(parsed.host);
    return parsed;
}

bool same_address(const std::string& a, const std::string& b)
{
    const std::optional<std::string> x = numeric(a), y = numeric(b);
    if (!x || !y)
        return lower(a) == lower(b);
    std::array<unsigned char, 16> xb{}, yb{};
    // Numbers are compared by bytes within one family, so "::1" equals "0:0:0:0:0:0:0:1"; an IPv4
    // address and its IPv4-mapped IPv6 form count as different.
    const int family = x->find(':') == std::string::npos ? AF_INET : AF_INET6;
    return family == (y->find(':') == std::string::npos ? AF_INET : AF_INET6) &&
           inet_pton(family, x->c_str(), xb.data()) == 1 && inet_pton(family, y->c_str(), yb.data()) == 1 && xb == yb;
}

// Whether a request to `host` can have come to this server by its address,
// not by a name someone else controls.
bool our_host(const Listening& listening, const std::string& host)
{
    if (same_address(host, listening.address))
        return true; // as the user named it, name or number
    const bool by_number = numeric(host).has_value();
    if (every_address(listening.address))
        return by_number || host == "localhost";
    if (loopback(listening.address))
        return (by_number || host == "localhost") && loopback(host);
    return false;
}

// A difference in length still returns early, which is acceptable because a real token always has
// 32 characters.
bool same_text(const std::string& a, const std::string& b)
{
    // Every byte compared, whatever differs first: the token's time tells nothing.
    if (a.size() != b.size())
        return false;
    unsigned char differs = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differs |= static_cast<unsigned char>(a[i] ^ b[i]);
    return differs == 0;
}

std::string cookie_value(const std::string& cookies, const std::string& name)
{
    std::string value;
    // Each ';'-separated pair is trimmed, and it matches only when the name is followed directly
    // by '='; if the cookie appears twice, the last value wins, and an absent cookie gives an
    // empty string.
    httplib::detail::split(cookies.data(), cookies.data() + cookies.size(), ';', [&](const char* b, const char* e) {
        const std::string pair = httplib::detail::trim_copy(std::string(b, e));
        if (pair.size() > name.size() && pair.compare(0, name.size(), name) == 0 && pair[name.size()] == '=')
            value = pair.substr(name.size() + 1);
    });
    return value;
}

std::optional<Refusal> cross_site(const httplib::Request& request, const std::string& origin)
{
    const std::string site = lower(request.get_header_value("Sec-Fetch-Site"));
    if (request.has_header("Sec-Fetch-Site") && site != "same-origin" && site != "none")
        return Refusal{403, "Sec-Fetch-Site", "requests from another site are not served"};
    if (request.has_header("Origin") && lower(request.get_header_value("Origin")) != origin)
        return Refusal{403, "Origin", "requests from another origin are not served"};
    if (request.has_header("Referer") && lower(request.get_header_value("Referer")).rfind(origin + "/", 0) != 0)
        return Refusal{403, "Referer", "requests from another page are not served"};
    return std::nullopt;
}

std::optional<Refusal> bad_text(const httplib::Request& request)
{
    // Query parameters are checked first, so a bad parameter is reported by name before the path
    // is looked at.
    for (const auto& [key, value] : request.params)
        if (!valid_utf8(key) || !valid_utf8(value))
            return Refusal{400, key, "not UTF-8 text"};
    if (!valid_utf8(request.path))
        return Refusal{400, "path", "not UTF-8 text"};
    return std::nullopt;
}

} // namespace

bool loopback(const std::string& address)
{
    if (lower(address) == "localhost")
        return true;
    const std::optional<std::string> number = numeric(address);
    if (!number)
        return false;
    in_addr v4{};
    if (inet_pton(AF_INET, number->c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, number->c_str(), &v6) != 1)
        return false;
    // In an IPv4-mapped address, the IPv4 part takes the last four bytes, so byte 12 is its first
    // octet.
    return IN6_IS_ADDR_LOOPBACK(&v6) || (IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127);
}

bool valid_utf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        const unsigned char lead = byte(i);
        int length = 0;
        uint32_t point = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Lead bytes C0 and C1 are refused here, because they can only start overlong two-byte
        // forms.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            point = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            point = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            point = lead & 0x07u;
        } else {
            return false;
        }
        if (i + static_cast<std::size_t>(length) > text.size())
            return false;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = byte(i + static_cast<std::size_t>(k));
            if ((next & 0xC0u) != 0x80u)
                return false;
            // For "é", written C3 A9: the lead gives 3, then (3 << 6) | 0x29 = 0xE9, which is at
            // least 0x80 and so accepted.
            point = (point << 6) | (next & 0x3Fu);
        }
        const uint32_t least = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
        // This refuses overlong forms, values above U+10FFFF (such as F4 90 80 80) and the
        // surrogates (ED A0 80 gives 0xD800).
        if (point < least || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

Listening listening_on(const std::string& address, int port)
{
    Listening listening{address, port, {}};
    if (!loopback(address)) {
        std::random_device source;
        static const char kHex[] = "0123456789abcdef";
        // Each draw supplies 4 bits, so the token has 128 bits; a loopback address leaves the
        // token empty.
        for (int i = 0; i < 32; ++i)
            listening.token.push_back(kHex[source() % 16]);
    }
    return listening;
}

std::string page_address(const Listening& listening)
{
    const std::string host =
        listening.address.find(':') != std::string::npos ? "[" + listening.address + "]" : listening.address;
    return "http://" + host + ':' + std::to_string(listening.port) + "/" +
           (listening.token.empty() ? "" : "?token=" + listening.token);
}

// Port 8080 gives "napsheen-token-8080".
std::string token_cookie(const Listening& listening) { return "napsheen-token-" + std::to_string(listening.port); }

std::optional<Refusal> refusal_of(const Listening& listening, const httplib::Request& request)
{
    const std::optional<HostPort> host = host_port(request.get_header_value("Host"));
    // Exactly one Host header is required; a repeated header is refused even when both copies
    // agree.
    if (request.get_header_value_count("Host") != 1 || !host || host->port != listening.port ||
        !our_host(listening, host->host))
        return Refusal{400, "Host", "this server answers only requests to its own address"};
    // The origin is built from the Host header that has just been checked, lowercased the same way
    // the Origin and Referer values are.
    if (std::optional<Refusal> refusal = cross_site(request, "http://" + lower(request.get_header_value("Host"))))
        return refusal;
    if (!listening.token.empty()) {
        // A token in the query takes precedence over the cookie.
        const std::string given = request.has_param("token")
                                      ? request.get_param_value("token")
                                      : cookie_value(request.get_header_value("Cookie"), token_cookie(listening));
        if (!same_text(given, listening.token))
            return Refusal{403, "token", "the page's address as the server printed it, with its token, is needed"};
    }
    if (request.method != "GET" && request.method != "HEAD")
        return Refusal{405, "method", "only GET is served"};
    // Any Transfer-Encoding is refused; a Content-Length passes only when it is exactly "0".
    if (request.has_header("Transfer-Encoding") ||
        (request.has_header("Content-Length") && request.get_header_value("Content-Length") != "0"))
        return Refusal{413, "body", "a request with a body is not served"};
    return bad_text(request);
}

} // namespace preview
