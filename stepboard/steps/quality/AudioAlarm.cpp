/*
 * Plays an alarm sound from a file, either on request from a running job or once as a volume test.
 * Sound and the destructor only post a call to the application's thread, where the player is made,
 * used and deleted. The posted calls share ownership of the state, so they stay valid after the
 * alarm itself is gone.
 */
#include "steps/quality/AudioAlarm.h"

#include "base/VokConsole.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

/// The player is made, used and deleted on the application's thread only.
class MediaPlayerAlarm : public AudioAlarm
{
public:
    MediaPlayerAlarm(QString file, int volume) : m_state(std::make_shared<State>(std::move(file), volume)) {}

    ~MediaPlayerAlarm() override
    {
        // Captures the state rather than this, which no longer exists when the queued call runs.
        if (auto* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application, [state = m_state] { state->Release(); }, Qt::QueuedConnection);
    }

    void Sound() override
    {
        if (auto* application = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                application, [state = m_state] { state->Play(); }, Qt::QueuedConnection);
    }

private:
    struct State
    {
        State(QString file, int volume) : File(std::move(file)), Volume(volume) {}

        void Play()
        {
            // Made at the first alarm and then reused. While the file is absent no player is made,
            // and the next alarm looks again.
            if (!Player) {
                if (!QFileInfo(File).isFile())
                    return;
                Player = new QMediaPlayer(nullptr, QMediaPlayer::LowLatency);
                Player->setMedia(QUrl::fromLocalFile(File));
                Player->setVolume(Volume);
            }
            // An alarm during playback does not restart the sound.
            if (Player->availability() == QMultimedia::Available &&
                Player->state() != QMediaPlayer::PlayingState)
                Player->play();
        }

        void Release() { delete Player.data(); }

        QString File;
        int Volume = 0;
        // Becomes null by itself when the player is deleted.
        QPointer<QMediaPlayer> Player;
    };

    std::shared_ptr<State> m_state;
};

} // namespace

std::shared_ptr<AudioAlarm> MediaAlarm(const QString& file, int volume)
{
    return std::make_shared<MediaPlayerAlarm>(file, std::clamp(volume, 0, 100));
}

// The player has half a second to find its backend and the file.
void TestAlarmVolume(QObject& owner, VokConsole& console, const QString& file, int volume)
{
    auto* player = new QMediaPlayer(&owner, QMediaPlayer::LowLatency);
    player->setMedia(QUrl::fromLocalFile(file));
    player->setVolume(std::clamp(volume, 0, 100));
    constexpr int settlingMilliseconds = 500;
    // With the player as context, the call is dropped if the owner deletes the player first. The
    // console is held by reference and must live until then.
    QTimer::singleShot(settlingMilliseconds, player, [player, &console] {
        if (const QMultimedia::AvailabilityStatus availability = player->availability();
            availability != QMultimedia::Available)
            console.Warning(QString("Media Availability code %1. ").arg(availability), true);
        player->play();
        if (const QMediaPlayer::Error error = player->error(); error != QMediaPlayer::NoError)
            console.Warning(QString("Audio file (MediaPlayer) error code %1. ").arg(error), true);
    });
}
