#pragma once

#include <QString>

namespace zivo::host::desktop_control::sentences {

// What the app kinds, typing, key presses and the tab in use answer.
QString appNotFound();
QString quitYourself();
QString alreadyClosed(const QString& name);
QString askedToQuit(const QString& name);
QString couldNotQuit(const QString& name);
QString keyboardControlOff();
QString couldNotOpen(const QString& name);
QString opened(const QString& name);
// Started, its window not yet on screen.
QString opening(const QString& name);
QString lostFocus();
QString noActiveWindow(const QString& name);
QString couldNotMinimise();
QString minimised(const QString& name);
QString clickTextField(const QString& name);
QString clickEditableField(const QString& name);
QString typedIn(const QString& name);
QString typedInAddressBar();
QString couldNotPrepareText();
QString shortcutSent(const QString& name);
QString couldNotPrepareShortcut();
QString badTextOrShortcut();
QString browserNotFound();
QString notABrowser(const QString& name);

}  // namespace zivo::host::desktop_control::sentences
