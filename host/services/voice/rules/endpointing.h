#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace zivo::host::voice::ZivoEndpointing {

// Splits at every character that is not a letter, mark, number or apostrophe
// (straight or curly), lower case, empty pieces dropped.
QStringList words(const QString& text);

// The wake phrase: the product name (or what the recogniser hears for it),
// greeted or not, or a greeting to "google". Matched case-insensitively, each
// anchored at the start.
const QRegularExpression& wakeDetection();
const QRegularExpression& wakeAlone();
const QRegularExpression& wakePrefix();

// A short command that is whole as it stands ("volume up", "open Files"),
// after any wake phrase in front.
bool isCompleteCommand(const QString& text);

// Whether the transcript is the wake phrase with the request still to come:
// the phrase alone, or with one word after it that is no command (the
// free-text model makes up a word such as "huh" for the breath in the pause
// people leave after the wake phrase).
bool awaitsRequest(const QString& text);

// Seconds of silence that end an utterance with this transcript: 0.5 for a
// complete command, 1.8 while the request is awaited after the wake phrase
// (a pause of up to 1.5 s before it is common), 1.3 after a word that expects
// more, 0.65 otherwise.
double requiredSilence(const QString& text);

// The text's words are the last words of the reference.
bool isEcho(const QString& text, const QString& reference);

// The text with the echo's words cut from its front; whitespace runs become
// single spaces.
QString removingEcho(const QString& echo, const QString& text);

// The end-of-utterance rule, checked ten times a second while words are heard:
// quiet is the time since the transcript last changed, silence the time since
// the level last counted as speech. Quiet alone ends it after 1.6 s, or 2.4 s
// while the request is awaited after the wake phrase.
bool endsUtterance(const QString& transcript, double quiet, double silence);

}  // namespace zivo::host::voice::ZivoEndpointing
