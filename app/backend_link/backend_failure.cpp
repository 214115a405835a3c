/*
 * Builds the backend failures and sorts a stored exception by rethrowing it, so that the catch
 * clauses choose by type.
 */
#include "app/backend_link/backend_failure.h"

namespace zivo::assistant {

PlainFailure::PlainFailure(const QString& sentence) : std::runtime_error(sentence.toStdString()) {}

QString PlainFailure::sentence() const {
    return QString::fromStdString(what());
}

BackendTransportFailure::BackendTransportFailure(Kind kind, const QString& detail)
    : std::runtime_error(detail.toStdString()), kind_(kind) {}

QString errorText(const std::exception_ptr& failure) {
    try {
        // A null pointer throws nothing and gets the general sentence. BackendUnavailable derives
        // from PlainFailure, so its own sentence is returned as well.
        if (failure) std::rethrow_exception(failure);
    } catch (const PlainFailure& plain) {
        return plain.sentence();
    } catch (...) {
    }
    return QStringLiteral("Could not reach the backend.");
}

bool backendDown(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const BackendTransportFailure& transport) {
        // A time-out counts as false, because something may still be listening there but slow to
        // answer.
        return transport.kind() == BackendTransportFailure::Kind::NoConnection;
    } catch (...) {
    }
    return false;
}

bool backendUnavailable(const std::exception_ptr& failure) {
    try {
        if (failure) std::rethrow_exception(failure);
    } catch (const BackendUnavailable&) {
        return true;
    } catch (...) {
    }
    return false;
}

}  // namespace zivo::assistant
