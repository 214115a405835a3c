#include "backend/mac_actions/web_address.h"

#include <gtest/gtest.h>

namespace zivo::mac_actions {
namespace {

TEST(WebAddress, AcceptedHost) {
    struct Case {
        std::string url;
        std::optional<std::string> host;
    };
    const Case cases[] = {
        {"https://example.com", "example.com"},
        {"HTTP://Example.COM:8080/path", "example.com"},
        {"https://[::1]:8000/", "::1"},
        {"https://example.com/a@b", "example.com"},  // "@" in the path is fine
        {"https://user@example.com", std::nullopt},
        {"https://user:secret@example.com/", std::nullopt},
        {"ftp://example.com", std::nullopt},
        {"file:///etc/passwd", std::nullopt},
        {"https://", std::nullopt},
        {"https://:443/", std::nullopt},
        {"example.com", std::nullopt},
        {"https://example.com/" + std::string(1980, 'a'), "example.com"},  // 2000 characters
        {"https://example.com/" + std::string(1981, 'a'), std::nullopt},
        // Characters, not bytes: 1980 two-byte letters still fit.
        {"https://example.com/" +
             [] {
                 std::string s;
                 for (int i = 0; i < 1980; ++i) s += "\u00e9";
                 return s;
             }(),
         "example.com"},
    };
    for (const Case& c : cases) EXPECT_EQ(acceptedHost(c.url), c.host) << c.url;
}

TEST(WebAddress, HostNameForm) {
    EXPECT_TRUE(hasHostNameForm("example.com"));
    EXPECT_TRUE(hasHostNameForm("www.my-site.co.uk/path?x=1#y"));
    EXPECT_FALSE(hasHostNameForm("localhost"));
    EXPECT_FALSE(hasHostNameForm("https://example.com"));
    EXPECT_TRUE(hasHostNameForm("https://example.com", /*withScheme=*/true));
    EXPECT_FALSE(hasHostNameForm("ftp://example.com", /*withScheme=*/true));
    EXPECT_FALSE(hasHostNameForm("exa mple.com"));
    EXPECT_EQ(withHttps("example.com"), "https://example.com");
    EXPECT_EQ(withHttps("http://example.com"), "http://example.com");
}

}  // namespace
}  // namespace zivo::mac_actions
