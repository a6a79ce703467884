#include "ui/PictureLoader.h"

#include "framework/BackgroundWork.h"
#include "framework/Services.h"

#include <QCoreApplication>
#include <QPointer>

namespace vorlik {

PictureLoader::PictureLoader(Services& services, QObject* parent)
    : PictureLoader([&services](const QString& address) { return services.comHttpGet(address); }, parent) {}

PictureLoader::PictureLoader(Fetch fetch, QObject* parent) : QObject(parent), m_fetch(std::move(fetch)) {}

PictureLoader::~PictureLoader() {
    m_running.request_stop();
}

void PictureLoader::load(const QString& address) {
    m_running.request_stop();
    const quint64 ticket = ++m_ticket;
    m_address = address;
    m_picture = QImage();
    if (address.trimmed().isEmpty()) {
        m_running = std::stop_source(std::nostopstate);
        setState(State::Empty);
        return;
    }
    setState(State::Loading);
    QPointer<PictureLoader> self(this);
    m_running =
        BackgroundWork::current().start(BackgroundWork::Lane::Preview, [self, ticket, address, fetch = m_fetch] {
            QImage picture = QImage::fromData(fetch(address));
            if (currentStopToken().stop_requested())
                return; // superseded meanwhile: nobody waits for this answer
            QMetaObject::invokeMethod(
                qApp,
                [self, ticket, picture = std::move(picture)] {
                    if (self)
                        self->finish(ticket, picture);
                },
                Qt::QueuedConnection);
        });
}

void PictureLoader::finish(quint64 ticket, const QImage& picture) {
    if (ticket != m_ticket)
        return; // the answer to an address that has been typed over
    m_picture = picture;
    setState(picture.isNull() ? State::Failed : State::Loaded);
}

void PictureLoader::setState(State state) {
    m_state = state;
    emit stateChanged(state);
}

} // namespace vorlik
