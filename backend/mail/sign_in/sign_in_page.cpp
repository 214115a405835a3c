/*
 * Builds the closing page of a sign-in as one self-contained string, with its style and script
 * inline, so the browser needs no second request. The heading, text and address pass through
 * htmlEscaped on their way in; the colour and mark are constants picked by success and go in as
 * they are.
 */
#include "backend/mail/sign_in/sign_in_page.h"

namespace zivo::mail {

std::string htmlEscaped(std::string_view text) {
    std::string out;
    // One pass over the input keeps the & of an inserted entity from being escaped again: "a<b"
    // becomes "a&lt;b". Bytes of multi-byte UTF-8 characters match no case and are copied
    // unchanged.
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#x27;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// The heading is used twice, in the title and in the h1, and is escaped at both places. A new
// caller-supplied value needs the same treatment.
std::string signInPage(std::string_view heading, std::string_view text, bool success, std::string_view address) {
    const std::string accent = success ? "#26A58B" : "#E0803A";
    const std::string mark = success ? "✓" : "!";
    std::string page =
        "<!doctype html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
        "<title>Zivo · " +
        htmlEscaped(heading) +
        "</title><style>"
        ":root{color-scheme:light dark;--bg:#F6F6F4;--fg:#1D1D1F;--muted:#5F5F64}"
        "@media (prefers-color-scheme:dark){:root{--bg:#1C1C1E;--fg:#F2F2F4;--muted:#A1A1A8}}"
        "body{margin:0;min-height:100vh;display:flex;align-items:center;justify-content:center;"
        "background:var(--bg);color:var(--fg);font:16px/1.45 system-ui,-apple-system,sans-serif}"
        "main{text-align:center;padding:32px;max-width:420px}"
        ".mark{width:64px;height:64px;border-radius:50%;margin:0 auto 20px;display:flex;align-items:center;"
        "justify-content:center;color:#fff;font-size:34px;font-weight:700;background:" +
        accent +
        "}h1{font-size:22px;margin:0 0 8px}p{margin:0 0 6px;color:var(--muted)}.address{color:var(--fg)}"
        "</style></head><body><main><div class=\"mark\">" +
        mark + "</div><h1>" + htmlEscaped(heading) + "</h1><p>" + htmlEscaped(text) + "</p>";
    // An empty address, the default, leaves out the whole paragraph.
    if (!address.empty()) page += "<p class=\"address\">" + htmlEscaped(address) + "</p>";
    page += "</main><script>setTimeout(function(){window.close()},1500)</script></body></html>\n";
    return page;
}

}  // namespace zivo::mail
