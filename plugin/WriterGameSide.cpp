// The game thread's side of the background writer: work handed over, the one Execute callback
// that brings the replies back, and log lines kept in order behind them.
//
// While the writer has something to reply, the plugin keeps exactly one callback queued with the
// host's Execute: it delivers what is done and queues itself again. So a host that runs its
// queued callbacks until none is left (the sandbox between script lines) has everything that
// was handed over delivered by then, and the game thread itself never waits.
#include "Halvaren.h"

void Halvaren::Log(std::string line) {
    writer.AfterPosted([this, line = std::move(line)] { cvar_manager->log(line); });
}

void Halvaren::HandOverJob(BackgroundWriter::Job job) {
    writer.Post(std::move(job));
    KeepDeliveryQueued();
}

void Halvaren::HandOverJobReplacing(std::string_view kind, BackgroundWriter::Job job) {
    writer.PostReplacing(kind, std::move(job));
    KeepDeliveryQueued();
}

void Halvaren::KeepDeliveryQueued() {
    if (delivery_queued || !writer.pending()) return;
    delivery_queued = true;
    game_wrapper->Execute(callback_guard.Guard([this](GameWrapper*) {
        delivery_queued = false;
        writer.Deliver();
        KeepDeliveryQueued();
    }));
}
