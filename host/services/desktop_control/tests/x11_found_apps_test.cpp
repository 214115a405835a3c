#include "host/services/desktop_control/tests/x11_display_fixture.h"

#include <gtest/gtest.h>

namespace zivo::host::desktop_control {
namespace {

void write(const QString& path, const QString& text, bool executable = false) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    if (executable) file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// An app whose process does not say which entry it came from, under openbox:
// `zivo-hostctl` lists it, types into it without starting it again, and
// asks the window manager to hide it.
class X11FoundApp : public X11Session {
protected:
    bool withWindowManager() const override { return true; }

    void listTypeAndHide(const QString& name, const QString& entryId) {
        const auto running = waitForTarget();
        ASSERT_TRUE(running);
        ASSERT_TRUE(running->entry);
        EXPECT_EQ(running->entry->id, entryId);

        EXPECT_EQ(mac({}, {{"kind", "running_apps"}}), answer(true, "Running apps: " + name + "."));

        const QStringList trusted{QStringLiteral("--trust"), QStringLiteral("on"), QStringLiteral("--focused-role"),
                                  QStringLiteral("entry")};
        EXPECT_EQ(mac(trusted, {{"kind", "type_text"}, {"text", "hello there"}, {"app_name", name}}),
                  answer(true, "Typed your text in " + name + "."));
        EXPECT_TRUE(zivo::testing::waitUntil([&] { return typed() == QStringLiteral("hello there"); }, 5s))
            << typed().toStdString();
        // The running app took the text: no second one was started for it.
        const std::vector<RunningApp> after = session_->runningApps();
        ASSERT_EQ(after.size(), 1u);
        EXPECT_EQ(after.front().pid, running->pid);

        EXPECT_EQ(mac({}, {{"kind", "hide_app"}, {"app_name", name}}), answer(true, "Hid " + name + "."));
    }
};

// A shell script of the program's name that `exec`s it, as distributions
// wrap browsers; its entry's id is nothing like the window's class.
class X11WrappedApp : public X11FoundApp {
protected:
    QString wrapper() const { return data_.filePath(QStringLiteral("bin/zivo-test-target")); }
    void install(const QString& applications) override {
        QDir().mkpath(data_.filePath(QStringLiteral("bin")));
        write(wrapper(), "#!/bin/sh\nexec '" + targetProgram_ + "' \"$@\"\n", true);
        write(applications + QStringLiteral("/org.example.Wrapped.desktop"),
              "[Desktop Entry]\nType=Application\nName=Wrapped Target\nExec=" + wrapper() + " --out " + typedPath() +
                  "\n");
    }
    QString targetCommand() const override { return wrapper(); }
    QStringList targetArguments() const override { return {QStringLiteral("--out"), typedPath()}; }
};

TEST_F(X11WrappedApp, IsListedTypedIntoAndHidden) {
    listTypeAndHide(QStringLiteral("Wrapped Target"), QStringLiteral("org.example.Wrapped.desktop"));
}

// A Python app with a Tk window, which names no process of its own: only its
// WM_CLASS and the entry's StartupWMClass tell them together. The entry's
// program is not the one running.
class X11PythonApp : public X11FoundApp {
protected:
    QString script() const { return data_.filePath(QStringLiteral("notes.py")); }
    void install(const QString& applications) override {
        write(script(), QStringLiteral("import sys, tkinter\n"
                                       "root = tkinter.Tk(className='ZivoNotes')\n"
                                       "text = tkinter.StringVar()\n"
                                       "def save(*_):\n"
                                       "    with open(sys.argv[1], 'w') as f:\n"
                                       "        f.write(text.get())\n"
                                       "text.trace_add('write', save)\n"
                                       "save()\n"
                                       "field = tkinter.Entry(root, textvariable=text)\n"
                                       "field.pack()\n"
                                       "field.focus_set()\n"
                                       "root.mainloop()\n"));
        write(applications + QStringLiteral("/org.example.Notes.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Py Notes\nStartupWMClass=ZivoNotes\n"
                             "Exec=zivo-py-notes\n"));
    }
    QString targetCommand() const override { return QStringLiteral("python3"); }
    QStringList targetArguments() const override { return {script(), typedPath()}; }
};

TEST_F(X11PythonApp, IsListedTypedIntoAndHidden) {
    listTypeAndHide(QStringLiteral("Py Notes"), QStringLiteral("org.example.Notes.desktop"));
}

// Apps started as a user's are: under openbox, one whose window comes 6 s
// after it starts, a web handler that passes the page on and ends at once,
// with status 0 or 1, one whose program fails at once and one that shows no
// window. No app of the test runs before.
class X11Launch : public X11Session {
protected:
    bool withWindowManager() const override { return true; }
    QString targetCommand() const override { return QStringLiteral("sleep"); }
    QStringList targetArguments() const override { return {QStringLiteral("600")}; }

    QString handlerStatus() const { return data_.filePath(QStringLiteral("handler-status")); }
    void install(const QString& applications) override {
        // Named as the program it runs in the end, so its window is matched
        // to its entry, as a distribution's wrapper is.
        const QString slow = data_.filePath(QStringLiteral("slow/zivo-test-target"));
        QDir().mkpath(data_.filePath(QStringLiteral("slow")));
        // On the display whatever platform the test's own process uses; its
        // output not to hostctl's, which is closed once hostctl has answered.
        write(slow, "#!/bin/sh\nsleep 6\nQT_QPA_PLATFORM=xcb exec '" + targetProgram_ + "' \"$@\" >/dev/null 2>&1\n",
              true);
        write(applications + QStringLiteral("/org.example.SlowOffice.desktop"),
              "[Desktop Entry]\nType=Application\nName=Slow Office\nExec=" + slow + " --out " + typedPath() + "\n");
        const QString handler = data_.filePath(QStringLiteral("handoff"));
        write(handler, "#!/bin/sh\nexit \"$(cat '" + handlerStatus() + "')\"\n", true);
        write(applications + QStringLiteral("/org.example.Handoff.desktop"),
              "[Desktop Entry]\nType=Application\nName=Handoff Browser\nMimeType=x-scheme-handler/https;\nExec=" +
                  handler + " %u\n");
        write(applications + QStringLiteral("/org.example.Broken.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Broken\nExec=false\n"));
        write(applications + QStringLiteral("/org.example.Windowless.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Windowless\nExec=sleep 6\n"));
    }

    std::vector<RunningApp> instancesOf(const QString& entryId) {
        std::vector<RunningApp> found;
        for (const RunningApp& app : session_->runningApps()) {
            if (app.entry && app.entry->id == entryId) found.push_back(app);
        }
        return found;
    }
};

TEST_F(X11Launch, ASlowAppIsOpeningAndItsWindowIsMatchedOnceShown) {
    const QJsonObject open{{"kind", "open_app"}, {"app_name", "Slow Office"}};
    EXPECT_EQ(mac({QStringLiteral("--wait"), QStringLiteral("10")}, open),
              answer(true, QStringLiteral("Of course. Slow Office is opening.")));
    const QString id = QStringLiteral("org.example.SlowOffice.desktop");
    ASSERT_TRUE(zivo::testing::waitUntil([&] { return !instancesOf(id).empty(); }, 30s));
    EXPECT_EQ(mac({}, {{"kind", "running_apps"}}), answer(true, QStringLiteral("Running apps: Slow Office.")));
    // Once shown, it comes forward instead of starting again.
    EXPECT_EQ(mac({}, open), answer(true, QStringLiteral("Of course. Slow Office is open.")));
    EXPECT_EQ(instancesOf(id).size(), 1u);
}

TEST_F(X11Launch, AHandlerThatPassesThePageOnHasOpenedItAndOneThatFailsHasNot) {
    const QJsonObject page{{"kind", "open_url"}, {"url", "https://example.com"}};
    const auto pageAnswer = [](bool success, const QString& message) {
        QJsonObject map = answer(success, message);
        map.insert(QStringLiteral("app"), QStringLiteral("Handoff Browser"));
        return map;
    };
    write(handlerStatus(), QStringLiteral("0"));
    EXPECT_EQ(mac({QStringLiteral("--wait"), QStringLiteral("5")}, page),
              pageAnswer(true, QStringLiteral("Opened the website in Handoff Browser.")));
    // A failure is told within 3 s.
    write(handlerStatus(), QStringLiteral("1"));
    EXPECT_EQ(mac({QStringLiteral("--wait"), QStringLiteral("3")}, page),
              pageAnswer(false, QStringLiteral("Handoff Browser couldn’t open that page.")));
}

TEST_F(X11Launch, AProgramThatFailsAtOnceCouldNotOpenAndOneStillRunningIsOpening) {
    const QStringList options{QStringLiteral("--wait"),         QStringLiteral("3"),
                              QStringLiteral("--trust"),        QStringLiteral("on"),
                              QStringLiteral("--focused-role"), QStringLiteral("entry")};
    const QJsonObject failing[] = {
        {{"kind", "open_app"}, {"app_name", "Broken"}},
        {{"kind", "type_text"}, {"text", "hi"}, {"app_name", "Broken"}},
        {{"kind", "shortcut"}, {"key", "tab"}, {"app_name", "Broken"}},
    };
    for (const QJsonObject& action : failing) {
        SCOPED_TRACE(QJsonDocument(action).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(mac(options, action), answer(false, QStringLiteral("The system couldn’t open Broken.")));
    }
    QStringList longer = options;
    longer[1] = QStringLiteral("10");
    EXPECT_EQ(mac(longer, {{"kind", "open_app"}, {"app_name", "Windowless"}}),
              answer(true, QStringLiteral("Of course. Windowless is opening.")));
    // Still without a window in front, nothing is typed.
    EXPECT_EQ(mac(longer, {{"kind", "type_text"}, {"text", "hi"}, {"app_name", "Windowless"}}),
              answer(false, QStringLiteral("The target app lost focus. Nothing was typed.")));
}

}  // namespace
}  // namespace zivo::host::desktop_control
