// The game thread's side of the background writer: work handed over, the one Execute callback
// that brings the replies back, and log lines kept in order behind them.
#include "plugin/WriterDoor.h"

void WriterDoor::Log(std::string line) {
    writer_.AfterPosted([this, line = std::move(line)] { console_->log(line); });
}

void WriterDoor::HandOverJob(BackgroundWriter::Job job) {
    writer_.Post(std::move(job));
    KeepDeliveryQueued();
}

void WriterDoor::HandOverJobReplacing(std::string_view kind, BackgroundWriter::Job job) {
    writer_.PostReplacing(kind, std::move(job));
    KeepDeliveryQueued();
}

void WriterDoor::KeepDeliveryQueued() {
    if (delivery_queued_ || !writer_.pending()) return;
    delivery_queued_ = true;
    game_->Execute(guard_.Guard([this](GameWrapper*) {
        delivery_queued_ = false;
        writer_.Deliver();
        KeepDeliveryQueued();
    }));
}
