/*
 * Checks the text errorText gives for a captured failure, using one table of exceptions and
 * expected sentences. A PlainFailure keeps its own sentence, while transport failures, foreign
 * exceptions and an empty pointer share a general one.
 */
#include "app/backend_link/backend_failure.h"

#include <gtest/gtest.h>

namespace zivo::assistant {
namespace {

TEST(ErrorText, OnlyPlainFailuresKeepTheirSentence) {
    using Kind = BackendTransportFailure::Kind;
    struct Case {
        std::exception_ptr failure;
        QString text;
    };
    const QString unreachable = QStringLiteral("Could not reach the backend.");
    // The last two rows are the edge cases: a thrown int, which a handler for std::exception does
    // not catch, and a null exception_ptr, which must not be rethrown.
    const Case cases[] = {
        {std::make_exception_ptr(PlainFailure(QStringLiteral("Write something first"))), "Write something first"},
        {std::make_exception_ptr(PlainFailure(QStringLiteral("The answer stopped early."))),
         "The answer stopped early."},
        {std::make_exception_ptr(PlainFailure(QStringLiteral("Request failed"))), "Request failed"},
        {std::make_exception_ptr(BackendTransportFailure(Kind::NoConnection, "refused")), unreachable},
        {std::make_exception_ptr(BackendTransportFailure(Kind::TimedOut, "late")), unreachable},
        {std::make_exception_ptr(BackendTransportFailure(Kind::Malformed, "not an object")), unreachable},
        {std::make_exception_ptr(BackendTransportFailure(Kind::Protocol, "bad head")), unreachable},
        {std::make_exception_ptr(std::logic_error("a program error")), unreachable},
        {std::make_exception_ptr(42), unreachable},
        {std::exception_ptr(), unreachable},
    };
    for (const Case& c : cases) EXPECT_EQ(errorText(c.failure), c.text);
}

}  // namespace
}  // namespace zivo::assistant
