// The sound that a step gives for a bad trace or record. One alarm serves a step and its copies; it is
// asked from any worker and plays on the application's thread. Without a sound file or a multimedia
// backend it is silent.
#pragma once

#include <QString>

#include <memory>

class AudioAlarm
{
public:
    virtual ~AudioAlarm() = default;
    /// Plays the sound once, unless it is playing already. Never waits.
    virtual void Sound() = 0;
};

/// The alarm of an mp3 file, at a volume from 0 to 100.
std::shared_ptr<AudioAlarm> MediaAlarm(const QString& file, int volume);

class QObject;
class VokConsole;

/// For a dialog's volume test: plays the file once with a player of `owner`, and warns on the console when
/// the player cannot play it.
void TestAlarmVolume(QObject& owner, VokConsole& console, const QString& file, int volume);
