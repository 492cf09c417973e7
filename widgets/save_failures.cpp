/*
 * Collects the texts of failed saves and tells them as one message, in a message box or on
 * standard error. The two free functions choose the way: TellSaveFailure asks whether failures are
 * being gathered, TellUser whether the system asked the program to end.
 */
#include "widgets/save_failures.h"

namespace uhr {

QString SaveFailureMessage(const QStringList& failures) {
    return QStringLiteral("Einstellungen konnten nicht gespeichert werden: ") +
           failures.join(u'\n');
}

void SaveFailures::add(const QString& failure) {
    // The same failure reported twice is told once; the first report keeps its place.
    if (!gathered_.contains(failure)) {
        gathered_ << failure;
    }
}

void SaveFailures::tell() {
    if (gathered_.isEmpty()) {
        return;
    }
    const QString message = SaveFailureMessage(gathered_);
    // Emptied before telling, so a further call does not repeat these failures.
    gathered_.clear();
    if (onRequest_ || messages_ == nullptr) {
        print(message);
        return;
    }
    messages_->inform(QStringLiteral("Uhr"), message);
}

void SaveFailures::print(const QString& text) const {
    if (standardError_ != nullptr) {
        // The temporary byte array lives until fprintf returns, so constData() stays valid.
        std::fprintf(standardError_, "uhr: %s\n", text.toLocal8Bit().constData());
        std::fflush(standardError_);
    }
}

void TellSaveFailure(const Services& services, const QString& failure) {
    if (services.saveFailures != nullptr && services.saveFailures->gathering()) {
        services.saveFailures->add(failure);
    } else if (services.messages != nullptr) {
        services.messages->inform(QStringLiteral("Uhr"), SaveFailureMessage({failure}));
    }
}

void TellUser(const Services& services, const QString& text) {
    if (services.saveFailures != nullptr && services.saveFailures->askedToEnd()) {
        services.saveFailures->print(text);
    } else if (services.messages != nullptr) {
        services.messages->inform(QStringLiteral("Uhr"), text);
    }
}

} // namespace uhr
