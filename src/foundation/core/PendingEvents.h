#pragma once
// The calling thread's pending events handled, user input excluded, at most
// once in a hundredth of a second: long work that reports its advance many
// times a second (an import of many small items) keeps the window as live as
// work that reports it a few times, without a pass over the event loop for
// every step. The first call of a thread always handles them.

namespace Application {

void processPendingEvents();

} // namespace Application
