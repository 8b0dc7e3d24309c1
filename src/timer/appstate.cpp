/*
 * Defines the one shared record, whose handles start null through static storage.
 */
#include "timer/appstate.h"

AppState app;
