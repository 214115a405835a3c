/*
 * Writes small preferences files and checks the scale a window state takes from them, then the
 * button layout at the largest of those scales. The shell and the ticker do nothing; they are
 * there because the state cannot be built without them.
 */
#include "app/main/window_scale.h"

#include "app/window/round_button_layout.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zivo::main {
namespace {

class SilentShell final : public window::WindowShell {
public:
    void setShape(std::vector<double>) override {}
    void flushShape() override {}
    void setButtonRects(std::vector<QRectF>) override {}
    void setCanvasSize(QSizeF, std::function<void(QPointF)>) override {}
    void windowInfo(std::function<void(std::optional<window::WindowInfo>)>) override {}
    void startDrag() override {}
    void closing() override {}
    void hideWindow() override {}
};

class StillTicker final : public window::FrameTicker {
public:
    void start() override {}
    void stop() override {}
    bool running() const override { return false; }
};

// The scale a window takes from a preferences file of this text.
double scaleFrom(const char* stored) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("preferences.json"));
    QFile file(path);
    // No case expects -1, so a file that cannot be written shows up as a failed check.
    if (!file.open(QIODevice::WriteOnly)) return -1;
    file.write(stored);
    // Closed first, so the text is in the file before the preferences read it.
    file.close();
    SilentShell shell;
    StillTicker ticker;
    window::OrganicWindowState state(shell, ticker, {});
    adoptStoredWindowScale(state, home::FilePreferences(path));
    return state.scale();
}

TEST(WindowScale, TheStoredScaleSizesAndPlacesTheRoundButtons) {
    struct Case {
        const char* stored;  // the preferences file's text
        double scale;
    };
    // Numbers are held between 0.8 and 1.6; text, true, null, a missing key and a broken file
    // leave the scale at 1.
    const Case cases[] = {
        {R"({"organic_scale": 2.0})", 1.6},   {R"({"organic_scale": 0.5})", 0.8},
        {R"({"organic_scale": 1})", 1.0},     {R"({"organic_scale": 1.25})", 1.25},
        {R"({"organic_scale": "2.0"})", 1.0}, {R"({"organic_scale": true})", 1.0},
        {R"({"organic_scale": null})", 1.0},  {R"({})", 1.0},
        {R"(not a preferences file)", 1.0},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(scaleFrom(c.stored), c.scale) << c.stored;

    const auto buttons = window::roundButtonLayout({0, 0}, scaleFrom(R"({"organic_scale": 2.0})"), false);
    // Each figure is a length times 1.6: 32 gives 51.2, 19 gives 30.4, 12 gives 19.2 and 20 gives
    // 32.
    const QPointF centres[] = {{-30.4, -19.2}, {30.4, -19.2}, {0, 32}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(buttons[i].rect.width(), 51.2, 1e-9);
        EXPECT_NEAR(buttons[i].rect.center().x(), centres[i].x(), 1e-9);
        EXPECT_NEAR(buttons[i].rect.center().y(), centres[i].y(), 1e-9);
    }
}

}  // namespace
}  // namespace zivo::main
