// Who the server answers: its own address by number (never a name that
// could be rebound), its own origin, the token beyond loopback, no body,
// UTF-8 text; and which addresses are loopback.
#include "server/request_guard.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <set>

namespace preview {
namespace {

TEST(Loopback, OnlyAddressesThatReachThisMachineAlone)
{
    struct Case {
        const char* address;
        bool loopback;
    };
    const Case kCases[] = {
        {"127.0.0.1", true},         {"127.1.2.3", true},          {"localhost", true},
        {"LocalHost", true},         {"::1", true},                {"[::1]", true},
        {"::ffff:127.0.0.1", true},  {"127.example.com", false},   {"127.0.0.1.nip.io", false},
        {"127.", false},             {"128.0.0.1", false},         {"0.0.0.0", false},
        {"::", false},               {"::ffff:10.0.0.1", false},   {"192.168.1.2", false},
        {"localhost.evil.com", false}, {"", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(loopback(c.address), c.loopback) << c.address;
}

// Each row pairs a raw byte string with whether valid_utf8 must accept it; the failure message
// prints it through gtest, so its bytes show escaped.
TEST(Utf8, WellFormedOnly)
{
    struct Case {
        const char* text;
        bool valid;
    };
    const Case kCases[] = {
        {"velvet", true},          {"caf\xc3\xa9", true},       {"\xe2\x82\xac", true},      {"\xf0\x9f\xa7\xb5", true},
        {"\xff", false},           {"\xc3", false},             {"\xc0\xaf", false},         {"\xe0\x80\xaf", false},
        {"\xed\xa0\x80", false},   {"\xf4\x90\x80\x80", false}, {"\x80", false},             {"ok\xe2\x82", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(valid_utf8(c.text), c.valid) << ::testing::PrintToString(std::string(c.text));
}

// Builds a GET for /api/render. Host is added only when it is non-empty, so "" tests a missing
// Host; because headers is a multimap, a Host passed in headers as well gives the request two.
httplib::Request request_of(const std::string& host, httplib::Headers headers = {}, httplib::Params params = {},
                            const std::string& method = "GET")
{
    httplib::Request request;
    request.method = method;
    request.path = "/api/render";
    if (!host.empty())
        headers.emplace("Host", host);
    request.headers = std::move(headers);
    request.params = std::move(params);
    return request;
}

// address is the address the server listens on, passed to listening_on with port 8080;
// refused_field is the field the refusal must name.
struct GuardCase {
    const char* name = "";
    const char* address = "";
    httplib::Request request;
    const char* refused_field = ""; // "" when served
};

TEST(RequestGuard, ServesOnlyItsOwnPage)
{
    // Rows to note: the port must be 8080 exactly, and a Host without a port means 80;
    // Sec-Fetch-Site "none" (a typed address) is served, but "same-site" is refused because
    // another port on the same machine counts as the same site; a Referer must match the origin up
    // to its end, not only as a prefix; Content-Length 0 is served, while any other body or a
    // chunked one is refused; a parameter that is not UTF-8 is refused under its own name.
    const GuardCase kCases[] = {
        {"own_address", "127.0.0.1", request_of("127.0.0.1:8080"), ""},
        {"localhost", "127.0.0.1", request_of("localhost:8080"), ""},
        {"ipv6_loopback", "::1", request_of("[::1]:8080"), ""},
        {"rebound_name", "127.0.0.1", request_of("evil.example:8080"), "Host"},
        {"name_that_looks_loopback", "127.0.0.1", request_of("127.0.0.1.nip.io:8080"), "Host"},
        {"other_port", "127.0.0.1", request_of("127.0.0.1:8081"), "Host"},
        {"no_port_means_80", "127.0.0.1", request_of("127.0.0.1"), "Host"},
        {"no_host", "127.0.0.1", request_of(""), "Host"},
        {"two_hosts", "127.0.0.1", request_of("127.0.0.1:8080", {{"Host", "evil.example:8080"}}), "Host"},
        {"port_not_a_number", "127.0.0.1", request_of("127.0.0.1:80a0"), "Host"},
        {"same_origin_fetch", "127.0.0.1",
         request_of("127.0.0.1:8080", {{"Sec-Fetch-Site", "same-origin"}, {"Origin", "http://127.0.0.1:8080"},
                                       {"Referer", "http://127.0.0.1:8080/#preset=velvet"}}),
         ""},
        {"typed_address", "127.0.0.1", request_of("127.0.0.1:8080", {{"Sec-Fetch-Site", "none"}}), ""},
        {"cross_site_image", "127.0.0.1", request_of("127.0.0.1:8080", {{"Sec-Fetch-Site", "cross-site"}}),
         "Sec-Fetch-Site"},
        {"other_port_same_site", "127.0.0.1", request_of("127.0.0.1:8080", {{"Sec-Fetch-Site", "same-site"}}),
         "Sec-Fetch-Site"},
        {"other_origin", "127.0.0.1", request_of("127.0.0.1:8080", {{"Origin", "http://evil.example"}}), "Origin"},
        {"null_origin", "127.0.0.1", request_of("127.0.0.1:8080", {{"Origin", "null"}}), "Origin"},
        {"origin_of_other_port", "127.0.0.1", request_of("127.0.0.1:8080", {{"Origin", "http://127.0.0.1:3000"}}),
         "Origin"},
        {"other_referer", "127.0.0.1", request_of("127.0.0.1:8080", {{"Referer", "http://evil.example/page"}}),
         "Referer"},
        {"referer_prefixed_by_us", "127.0.0.1",
         request_of("127.0.0.1:8080", {{"Referer", "http://127.0.0.1:8080.evil.example/"}}), "Referer"},
        {"post", "127.0.0.1", request_of("127.0.0.1:8080", {}, {}, "POST"), "method"},
        {"body", "127.0.0.1", request_of("127.0.0.1:8080", {{"Content-Length", "1073741824"}}), "body"},
        {"chunked_body", "127.0.0.1", request_of("127.0.0.1:8080", {{"Transfer-Encoding", "chunked"}}), "body"},
        {"empty_body", "127.0.0.1", request_of("127.0.0.1:8080", {{"Content-Length", "0"}}), ""},
        {"value_not_utf8", "127.0.0.1", request_of("127.0.0.1:8080", {}, {{"preset", "\xff"}}), "preset"},
        {"every_address_by_number", "0.0.0.0", request_of("192.168.1.20:8080"), "token"},
        {"every_address_by_name", "0.0.0.0", request_of("evil.example:8080"), "Host"},
        {"named_address", "studio-box", request_of("STUDIO-BOX:8080"), "token"},
        {"other_address", "192.168.1.20", request_of("192.168.1.21:8080"), "Host"},
    };
    // With no refusal the field compares as ""; each refusal must carry a status of 400 or above.
    for (const GuardCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::optional<Refusal> refusal = refusal_of(listening_on(c.address, 8080), c.request);
        EXPECT_EQ(refusal ? refusal->field : "", c.refused_field);
        if (refusal) {
            EXPECT_GE(refusal->status, 400);
        }
    }
}

// Beyond loopback, each listening_on call draws a new 32-character token and puts it in the page
// address as a query parameter; on loopback the token is empty, and an IPv6 page address is
// bracketed.
TEST(RequestGuard, BeyondLoopbackTheTokenOfThisStartIsNeeded)
{
    const Listening listening = listening_on("0.0.0.0", 8080);
    ASSERT_EQ(listening.token.size(), 32u);
    EXPECT_NE(page_address(listening).find("?token=" + listening.token), std::string::npos);
    EXPECT_NE(listening_on("0.0.0.0", 8080).token, listening.token) << "the same token at two starts";
    EXPECT_TRUE(listening_on("127.0.0.1", 8080).token.empty());
    EXPECT_EQ(page_address(listening_on("::1", 8080)), "http://[::1]:8080/");

    const std::string host = "10.1.2.3:8080";
    // The cookie's name comes from token_cookie; in the cases below a cookie under the 9090 name
    // holding the right token is still refused.
    const std::string cookie = token_cookie(listening) + "=" + listening.token;
    struct Case {
        const char* name = "";
        httplib::Request request;
        bool served = false;
    };
    // Flips only the last character, so the wrong token is as long as the right one and only its
    // content can tell them apart.
    std::string wrong = listening.token;
    wrong.back() = wrong.back() == 'a' ? 'b' : 'a';
    const Case kCases[] = {
        {"token_in_the_address", request_of(host, {}, {{"token", listening.token}}), true},
        {"token_in_the_cookie", request_of(host, {{"Cookie", "theme=dark; " + cookie}}), true},
        {"no_token", request_of(host), false},
        {"wrong_token", request_of(host, {}, {{"token", wrong}}), false},
        {"token_cut_short", request_of(host, {}, {{"token", listening.token.substr(0, 31)}}), false},
        {"cookie_of_another_port", request_of(host, {{"Cookie", "napsheen-token-9090=" + listening.token}}), false},
        {"empty_token", request_of(host, {}, {{"token", ""}}), false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::optional<Refusal> refusal = refusal_of(listening, c.request);
        EXPECT_EQ(!refusal.has_value(), c.served) << (refusal ? refusal->message : "");
        if (refusal) {
            EXPECT_EQ(refusal->field, "token");
        }
    }
}

} // namespace
} // namespace preview
