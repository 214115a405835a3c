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
                                       // Xlib's own input method drops keys typed on
                                       // keycodes remapped while it lags behind.
                                       "root.tk.call('tk', 'useinputmethods', 0)\n"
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

// Apps that cannot start: one whose program fails at once, one that shows no
// window. Every action that starts one answers within hostctl's wait.
class X11FailedLaunch : public X11Session {
protected:
    void install(const QString& applications) override {
        X11Session::install(applications);
        write(applications + QStringLiteral("/org.example.Broken.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Broken\nExec=false\n"));
        write(applications + QStringLiteral("/org.example.Windowless.desktop"),
              QStringLiteral("[Desktop Entry]\nType=Application\nName=Windowless\nExec=sleep 6\n"));
    }
};

TEST_F(X11FailedLaunch, AnswersCouldNotOpenWithinFiveSeconds) {
    const QStringList options{QStringLiteral("--wait"),         QStringLiteral("5"),
                              QStringLiteral("--trust"),        QStringLiteral("on"),
                              QStringLiteral("--focused-role"), QStringLiteral("entry")};
    const std::pair<const char*, QJsonObject> cases[] = {
        {"Broken", {{"kind", "open_app"}, {"app_name", "Broken"}}},
        {"Broken", {{"kind", "type_text"}, {"text", "hi"}, {"app_name", "Broken"}}},
        {"Broken", {{"kind", "shortcut"}, {"key", "tab"}, {"app_name", "Broken"}}},
        {"Windowless", {{"kind", "type_text"}, {"text", "hi"}, {"app_name", "Windowless"}}},
    };
    for (const auto& [name, action] : cases) {
        SCOPED_TRACE(QJsonDocument(action).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_EQ(mac(options, action),
                  answer(false, QStringLiteral("The system couldn’t open ") + QString::fromLatin1(name) + u'.'));
    }
}

}  // namespace
}  // namespace zivo::host::desktop_control
