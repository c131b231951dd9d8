#include "MailCore/Rendering/SafeHTML.h"

#include "MailCore/MIME/Base64.h"
#include "tests/Support/Repeated.h"
#include "tests/Support/TestImages.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace MailCore;
using namespace MailCore::Testing;

namespace {

MailMessage htmlMessage(std::string html) {
    MailMessage message;
    message.html = std::move(html);
    return message;
}

/// The body with every link token replaced by the address it stands for, in brackets.
std::string shown(const RenderedMail& rendered) {
    std::string body = rendered.body;
    for (const auto& [token, address] : rendered.links) {
        const std::string link = "tessel-link://" + token;
        body.replace(body.find(link), link.size(), "[" + address + "]");
    }
    return body;
}

std::string shown(std::string_view html) {
    return shown(SafeHTML::render(htmlMessage(std::string(html))));
}

MailAttachment imageNamed(std::string contentID, std::string_view bytes) {
    MailAttachment attachment;
    attachment.contentID = std::move(contentID);
    attachment.bytes = copyOf(bytesOf(bytes));
    return attachment;
}

std::size_t countOf(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct Case {
    std::string_view name;
    std::string_view html;
    std::string_view body;
};

void expectBodies(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(c.html), c.body);
    }
}

} // namespace

TEST(SafeHTML, ShowsPlainTextWhenThereIsNoHTML) {
    MailMessage message;
    message.plain = "a < b & c";
    const RenderedMail rendered = SafeHTML::render(message);
    EXPECT_EQ(rendered.body, "<div class=\"plain\">a &lt; b &amp; c</div>");
    EXPECT_TRUE(rendered.links.empty());
    EXPECT_EQ(rendered.stylesheet, "");
}

TEST(SafeHTML, RebuildsElements) {
    expectBodies({
        {"names in any case", "<P CLASS='x y'>Hi</p>", "<p class=\"m-x m-y\">Hi</p>"},
        {"elements still open are closed", "<body dir=RTL><p>x", "<div dir=\"rtl\"><p>x</p></div>"},
        {"an outer end closes what is inside", "<b><i>x</b>y</i>", "<b><i>x</i></b>y"},
        {"the innermost of a name is closed", "<b><i><b>x</i>y</b>", "<b><i><b>x</b></i>y</b>"},
        {"empty elements have no end", "a<br/>b<hr></br><col></col>", "a<br>b<hr><col>"},
        {"unknown elements leave their text", "<form><button>x</button></form>", "x"},
        {"no name", "<!doctype html><?xml x?></><>x", "x"},
        {"a quoted > does not end the tag", "<p title=\"a>b\">x", "<p>x</p>"},
        {"a quoted run of the other quote", "<p title='\">'>x", "<p>x</p>"},
        {"white space around the inside", "<\n p \t>x</p\n>", "<p>x</p>"},
        {"blanks before the name of an end", "<p>x</ p>y", "<p>xy</p>"},
        {"a stray < starts a tag", "1 < 2 > 0", "1  0"},
        {"a tag that never ends is text", "a<b title='x > &amp;", "a&lt;b title=&#39;x &gt; &amp;amp;"},
        {"comments", "a<!-- <p> -- > -->b<!-->c-->d", "abd"},
        {"a comment that never ends", "a<!-- b", "a"},
    });
}

TEST(SafeHTML, DecodesTextOnceAndEscapesIt) {
    expectBodies({
        {"escapes", "\"a\" & 'b' > c", "&quot;a&quot; &amp; &#39;b&#39; &gt; c"},
        {"decoded once", "&amp;lt;", "&amp;lt;"},
        {"decoded into markup", "&lt;script&gt;&#60;b&#x3E;", "&lt;script&gt;&lt;b&gt;"},
        {"not across a tag", "&am<b></b>p;", "&amp;am<b></b>p;"},
        {"outside ASCII", "&eacute;\u00E9", "\u00E9\u00E9"},
    });
}

TEST(SafeHTML, KeepsOnlyCheckedAttributes) {
    expectBodies({
        {"handlers and unknown ones", "<p onclick=alert(1) title=x data-a=b>x</p>", "<p>x</p>"},
        {"order of writing", "<td border=1 dir=ltr id=a class=b style='width:1px' colspan=2>x</td>",
         "<td style=\"width:1px\" class=\"m-b\" id=\"m-a\" dir=\"ltr\" colspan=\"2\" border=\"1\">x</td>"},
        {"no values", "<p style class id dir width>x</p>", "<p>x</p>"},
        {"the first of a name", "<p dir=ltr dir=rtl>x</p>", "<p dir=\"ltr\">x</p>"},
        {"values are decoded", "<p class='a&#32;b' dir='r&#116;l'>x</p>",
         "<p class=\"m-a m-b\" dir=\"rtl\">x</p>"},
        {"class names that are none", "<p class='1a a.b \u00E9 -x _ok'>x</p>", "<p class=\"m-_ok\">x</p>"},
        {"an id that is none", "<p id='a b'>x</p>", "<p>x</p>"},
        {"canonical numbers", "<ol start=007 value=+5><li value=-0>x</li></ol>",
         "<ol start=\"7\" value=\"5\"><li value=\"0\">x</li></ol>"},
        {"numbers outside their range", "<td colspan=101 rowspan=-1 span='1 ' start=100001 border=1e1>x</td>",
         "<td>x</td>"},
        {"the largest numbers", "<ol start=100000 border=100>x</ol>",
         "<ol start=\"100000\" border=\"100\">x</ol>"},
        {"quotes in a style", "<p style=\"font-family:&quot;a b&quot;\">x</p>",
         "<p style=\"font-family:&#39;a b&#39;,-apple-system,sans-serif\">x</p>"},
        {"presentation before style", "<td width=10 style='color:red;position:fixed'>x</td>",
         "<td style=\"width:10px;color:var(--mail-color-0)\">x</td>"},
        {"references in a style, twice",
         "<p style='&#119;idth:1px' id=a></p><p style='&#119;idth:1px' id=b></p>",
         "<p style=\"width:1px\" id=\"m-a\"></p><p style=\"width:1px\" id=\"m-b\"></p>"},
        {"a style that leaves nothing", "<td width=10 style='position:fixed'>x</td>",
         "<td style=\"width:10px\">x</td>"},
        {"the same style again",
         "<p style='color:red'>x</p><p style='color:red' class=a>y</p><p style='color:red'>z</p>",
         "<p style=\"color:var(--mail-color-0)\">x</p><p style=\"color:var(--mail-color-0)\" "
         "class=\"m-a\">y</p>"
         "<p style=\"color:var(--mail-color-0)\">z</p>"},
    });
    const std::string many = repeated("a ", 23);
    EXPECT_EQ(countOf(shown("<p class='" + many + "b c'>"), "m-"), 24U);
    const std::string longest(100, 'n');
    EXPECT_EQ(shown("<p class='" + longest + " x" + longest + "'></p>"),
              "<p class=\"m-" + longest + "\"></p>");
    EXPECT_EQ(shown("<p " + repeated("x ", 79) + "dir=ltr></p>"), "<p dir=\"ltr\"></p>");
    EXPECT_EQ(shown("<p " + repeated("x ", 80) + "dir=ltr></p>"), "<p></p>");
}

TEST(SafeHTML, RemovesElementsWithTheirContent) {
    expectBodies({
        {"a script", "<script>alert(1)</script>after", "after"},
        {"a script in any case", "<ScRiPt src=x>a</sCrIpT\n>after", "after"},
        {"a script that never ends", "before<script>alert(1)", "before"},
        {"a script whose end only looks like one", "<script></scripty></script >after", "after"},
        {"an end that folds to the name", "<style>x</\uFB06yle>after", "after"},
        {"a picture", "<svg><circle/></svg>after", "after"},
        {"a picture that never ends", "<svg><b>x</b>", "<b>x</b>"},
        {"formulas, frames, objects, templates",
         "<math><b>1</math><iframe>2</iframe><object>3</object><template>4</template>after", "after"},
        {"a title", "<title>x</title>after", "after"},
        {"a style that never ends", "before<style>p{}<p>after", "before"},
        {"the content ends at the first end", "<svg><svg></svg>x</svg>y", "xy"},
        {"noscript is not kept, its content is", "<noscript><b>x</b></noscript>", "<b>x</b>"},
    });
}

TEST(SafeHTML, HandsStylesOver) {
    const RenderedMail rendered =
        SafeHTML::render(htmlMessage("<style>p{color:red}</style><STYLE>.a{width:1px}</STYLE>x"));
    EXPECT_EQ(rendered.body, "x");
    EXPECT_EQ(rendered.stylesheet, ":root{--mail-color-0:rgba(255,0,0,1.0)}"
                                   ":root[data-theme=dark]{--mail-color-0:rgba(247,145,145,1.0)}"
                                   ".mail-content p{color:var(--mail-color-0)}.mail-content .m-a{width:1px}");
}

TEST(SafeHTML, ReplacesLinksByTokens) {
    expectBodies({
        {"a web address", "<a class=b href=\"https://a.example/?x=1&amp;y=2\">x</a>",
         "<a class=\"m-b\" href=\"[https://a.example/?x=1&y=2]\">x</a>"},
        {"a script", "<a href=\"javascript:alert(1)\">x</a>", "<a>x</a>"},
        {"a script in references", "<a href='&#106;ava&#x73;cript:alert(1)'>x</a>", "<a>x</a>"},
        {"data", "<a href='data:text/html,x'>x</a>", "<a>x</a>"},
        {"a user name", "<a href='https://bank.example@evil.example/'>x</a>", "<a>x</a>"},
        {"only anchors have links", "<p href='https://a.example/'>x</p>", "<p>x</p>"},
    });
    const auto message = htmlMessage("<a href='https://a.example/'>1</a><a href='https://a.example/'>2</a>");
    const RenderedMail first = SafeHTML::render(message);
    const RenderedMail second = SafeHTML::render(message);
    ASSERT_EQ(first.links.size(), 2U);
    for (const auto& [token, address] : first.links) {
        EXPECT_THAT(token, testing::MatchesRegex(
                               "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
        EXPECT_FALSE(second.links.contains(token));
    }
}

TEST(SafeHTML, InlinesOnlySmallSingleImagesOfTheMessage) {
    struct ImageCase {
        std::string_view name;
        std::string_view html;
        std::string data;
        std::string_view contentID;
        std::string_view type; // none: a placeholder
    };
    const ImageCase cases[] = {
        {"PNG", "<img src=cid:logo>", png(8, 8), "logo", "image/png"},
        {"JPEG", "<img src=cid:logo>", jpeg(8, 8), "logo", "image/jpeg"},
        {"GIF", "<img src=cid:logo>", gif(8, 8), "logo", "image/gif"},
        {"escapes in the identifier", "<img src=CID:logo%2Fpart1>", png(8, 8), "logo/part1", "image/png"},
        {"the largest side", "<img src=cid:logo>", png(8'192, 1), "logo", "image/png"},
        {"one pixel too wide", "<img src=cid:logo>", png(8'193, 1), "logo", ""},
        {"one pixel too high", "<img src=cid:logo>", png(1, 8'193), "logo", ""},
        {"twelve million pixels", "<img src=cid:logo>", png(4'000, 3'000), "logo", "image/png"},
        {"more of them", "<img src=cid:logo>", png(4'000, 3'001), "logo", ""},
        {"an animated PNG", "<img src=cid:logo>", png(8, 8, animationControl(2)), "logo", ""},
        {"a vector image", "<img src=cid:logo>", "<svg/>", "logo", ""},
        {"another case of the identifier", "<img src=cid:Logo>", png(8, 8), "logo", ""},
        {"a remote image", "<img src=https://a.example/logo>", png(8, 8), "https://a.example/logo", ""},
        {"data of the message's own", "<img src='data:image/png;base64,AAAA'>", png(8, 8), "logo", ""},
        {"no source", "<img>", png(8, 8), "logo", ""},
    };
    for (const ImageCase& c : cases) {
        SCOPED_TRACE(c.name);
        MailMessage message = htmlMessage(std::string(c.html));
        message.attachments.push_back(imageNamed("other", "x"));
        message.attachments.push_back(imageNamed(std::string(c.contentID), c.data));
        message.attachments.push_back(imageNamed("logo", "second of the name"));
        const std::string expected = c.type.empty()
                                         ? "<span class=\"image-placeholder\"></span>"
                                         : "<img alt=\"\" src=\"data:" + std::string(c.type) + ";base64," +
                                               Base64::encode(bytesOf(c.data)) + "\">";
        EXPECT_EQ(SafeHTML::render(message).body, expected);
    }
    expectBodies({
        {"the text in place of an image", "<img src=x alt='a&quot;<b>'>",
         "<span class=\"image-placeholder\">a&quot;&lt;b&gt;</span>"},
        {"its colours are numbered all the same", "<img style='color:red'><p style='color:blue'></p>",
         "<span class=\"image-placeholder\"></span><p style=\"color:var(--mail-color-1)\"></p>"},
        {"and its style is known nowhere", "<img style='width:1px'><p style='width:1px'></p>",
         "<span class=\"image-placeholder\"></span><p style=\"width:1px\"></p>"},
    });
    MailMessage message = htmlMessage("<img alt=\"a'b\" width=5 src=cid:a>");
    message.attachments.push_back(imageNamed("a", gif(1, 1)));
    EXPECT_THAT(
        SafeHTML::render(message).body,
        testing::StartsWith("<img style=\"width:5px\" alt=\"a&#39;b\" src=\"data:image/gif;base64,R0lGOD"));
}

TEST(SafeHTML, StopsAtItsLimits) {
    // The 101st open element is not written, and neither is what is nested in it; the text is.
    const std::string deep = shown(repeated("<b>", 100) + "<i>x<br>y</i>z");
    EXPECT_EQ(deep, repeated("<b>", 100) + "xyz" + repeated("</b>", 100));
    EXPECT_EQ(shown(repeated("<b>", 102) + "x"), repeated("<b>", 100) + "x" + repeated("</b>", 100));

    // Comments are no tags; closing tags and unknown ones are.
    EXPECT_EQ(shown(repeated("<x>", 49'999) + "<!-- --><b>y</b>z"), "<b></b>");

    // A piece that does not fit is dropped whole, a smaller one after it still fits.
    const std::string quotes(900'000, '\'');
    const std::string escaped = repeated("&#39;", 900'000);
    EXPECT_TRUE(shown(quotes + "<p>" + quotes + "</p>x") == escaped + "<p></p>x");

    // What was written of such a piece is not taken for another.
    const std::string full(1'677'715, '\''); // leaves 33 bytes
    const std::string styled = "<p style='width:1px'";
    EXPECT_TRUE(shown(full + styled + " class=abcdefgh>x" + styled + ">")
                    .ends_with("&#39;x<p style=\"width:1px\"></p></p>"));

    // The input ends after 4,194,304 characters, here of three bytes; too much for the output in one piece.
    EXPECT_EQ(shown(repeated("\u4E00", 4'194'300) + "<b>xy</b>"), "<b>x</b>");
}

TEST(SafeHTML, LooksThroughFourMebibytesOfText) {
    // Cut after 4,194,304 bytes, inside a character.
    const std::string text = SafeHTML::searchableText(std::string(4'194'303, 'x') + "\u4E00 y");
    EXPECT_EQ(text.size(), 4'194'306U);
    EXPECT_THAT(text, testing::EndsWith("x\uFFFD"));
}

TEST(SafeHTML, ReadsAttributes) {
    using Map = Attributes;
    EXPECT_EQ(SafeHTML::attributes("A='1' b=\"2&amp;\" c=3 d a=4 e= f"),
              (Map{{"a", "1"}, {"b", "2&"}, {"c", "3"}, {"d", ""}, {"e", "f"}}));
    EXPECT_EQ(SafeHTML::attributes("a=\"b c='d'"), (Map{{"a", ""}, {"b", ""}, {"c", "d"}}));
}

TEST(SafeHTML, AcceptsOnlyAddressesThatMayBeShown) {
    struct LinkCase {
        std::string_view name;
        std::string link;
        std::optional<std::string> kept;
    };
    const LinkCase cases[] = {
        {"as given", "HTTPS://A.example:8080/b/?c=d&e[]=%20#f", "HTTPS://A.example:8080/b/?c=d&e[]=%20#f"},
        {"mail", "mailto:ann@a.example?subject=a%20b", "mailto:ann@a.example?subject=a%20b"},
        {"telephone", "tel:+1-555-0100", "tel:+1-555-0100"},
        {"text message", "sms:12345?body=x", "sms:12345?body=x"},
        {"what an address may not hold", "https://a.example/b c\"<>|\\^`{}\u00E9#d#e",
         "https://a.example/b%20c%22%3C%3E%7C%5C%5E%60%7B%7D%C3%A9#d%23e"},
        {"an escaped NUL", "https://a.example/a%00b?c=%00#%00", "https://a.example/a%00b?c=%00#%00"},
        {"an escaped NUL in an address of mail", "mailto:a%00b?subject=%00", "mailto:a%00b?subject=%00"},
        {"an escaped NUL in the host", "https://a%00b.example/", std::nullopt},
        {"a sign of a user name behind the host", "https://a.example#@b.example/",
         "https://a.example#@b.example/"},
        {"a percent sign alone", "mailto:a?body=100%", "mailto:a?body=100%25"},
        {"a host outside ASCII", "http://B\u00FCcher.example/", "http://xn--bcher-kva.example/"},
        {"an address in brackets", "http://[::1]:80/", "http://[::1]:80/"},
        {"no scheme", "a.example/x", std::nullopt},
        {"relative", "//a.example/", std::nullopt},
        {"other schemes", "ftp://a.example/", std::nullopt},
        {"a file", "file:///etc/passwd", std::nullopt},
        {"a script", "javascript:alert(1)", std::nullopt},
        {"a blank before the scheme", " https://a.example/", std::nullopt},
        {"a control character", "https://a.example/\t", std::nullopt},
        {"a delete character", "https://a.example/\x7F", std::nullopt},
        {"a user name", "https://ann@a.example/", std::nullopt},
        {"a password", "https://ann:secret@a.example/", std::nullopt},
        {"an empty user name", "https://@a.example/", std::nullopt},
        {"a user name behind a backslash", "https://a.example\\@b.example/", std::nullopt},
        {"a host behind a backslash", "https:\\\\a.example/", std::nullopt},
        {"an empty host", "https:///path", std::nullopt},
        {"an empty host with a port", "https://:80/", std::nullopt},
        {"no host", "http:a", std::nullopt},
        {"a blank in the host", "https://a b/", std::nullopt},
        {"a backslash in the host", "https://a\\b/", std::nullopt},
        {"a port that is none", "https://a.example:x/", std::nullopt},
        {"a port too large", "https://a.example:99999/", std::nullopt},
        {"brackets with no address", "http://[x]/", std::nullopt},
        {"a host that maps to a separator", "https://a\uFF0Fb.example/", std::nullopt},
        {"the longest", "tel:" + std::string(8'188, '1'), "tel:" + std::string(8'188, '1')},
        {"too long", "tel:" + std::string(8'189, '1'), std::nullopt},
        {"nothing", "", std::nullopt},
    };
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SafeHTML::safeLink(c.link), c.kept);
    }
}
