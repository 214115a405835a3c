/*
 * Builds the fixed English answers as QStrings, with an app's name put in where one is given.
 * Names go in exactly as passed, neither trimmed nor quoted, so the caller chooses the display
 * form. The functions keep no state and decide nothing: picking the sentence that matches what
 * really happened is up to the caller.
 */
#include "host/services/desktop_control/rules/app_action_sentences.h"

namespace zivo::host::desktop_control::sentences {
namespace {

// The literals hold curly apostrophes, three bytes each in UTF-8; read as Latin-1, each would turn
// into three wrong characters.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

}  // namespace

QString appNotFound() {
    return text("I couldn’t find that app. Use its installed name, such as Chromium or Visual Studio Code.");
}
QString quitYourself() {
    return text("Please quit that app yourself.");
}
// The name opens the sentence: "Files" gives "Files is already closed."
QString alreadyClosed(const QString& name) {
    return name + text(" is already closed.");
}
// Claims only the request, not the end of the app, which may stay open over unsaved work.
QString askedToQuit(const QString& name) {
    return text("Asked ") + name + text(" to quit. It may ask you to save your work.");
}
QString couldNotQuit(const QString& name) {
    return text("The system couldn’t quit ") + name + u'.';
}
QString keyboardControlOff() {
    return text("Please enable Keyboard control for Zivo under Computer controls, then try again.");
}
QString couldNotOpen(const QString& name) {
    return text("The system couldn’t open ") + name + u'.';
}
QString opened(const QString& name) {
    return text("Of course. ") + name + text(" is open.");
}
QString opening(const QString& name) {
    return text("Of course. ") + name + text(" is opening.");
}
// Promises that no text went out, so it is true only before the first chunk is typed. The same
// holds for the other answers ending this way.
QString lostFocus() {
    return text("The target app lost focus. Nothing was typed.");
}
QString noActiveWindow(const QString& name) {
    return text("I couldn’t find an active window in ") + name + u'.';
}
QString couldNotMinimise() {
    return text("That window couldn’t be minimized.");
}
QString minimised(const QString& name) {
    return text("Minimized ") + name + u'.';
}
QString clickTextField(const QString& name) {
    return text("Click a text field in ") + name + text(" first, then ask me to type.");
}
QString clickEditableField(const QString& name) {
    return text("Click an editable text field in ") + name + text(" first. Nothing was typed.");
}
QString typedIn(const QString& name) {
    return text("Typed your text in ") + name + u'.';
}
QString typedInAddressBar() {
    return text("Typed in the address bar.");
}
QString couldNotPrepareText() {
    return text("Couldn’t prepare text input.");
}
// Says that the keys were sent, not that the app acted on them.
QString shortcutSent(const QString& name) {
    return text("Sent the keyboard shortcut to ") + name + u'.';
}
QString couldNotPrepareShortcut() {
    return text("Couldn’t prepare that shortcut.");
}
QString badTextOrShortcut() {
    return text("Please give me a shorter text or a supported shortcut.");
}
QString browserNotFound() {
    return text("I couldn’t find that browser on this computer.");
}
QString notABrowser(const QString& name) {
    return name + text(" isn’t a web browser. Nothing was typed.");
}

}  // namespace zivo::host::desktop_control::sentences
