/*
 * Entry points for the catalogue-file commands. Each takes a parsed invocation and returns the
 * tool's exit code.
 */
#pragma once

// The database-file commands of vmktool.

#include "Command.h"

namespace vmktool {

int StoreCreate(const Invocation &invocation);
int StoreInfo(const Invocation &invocation);
int StoreList(const Invocation &invocation);
int StorePut(const Invocation &invocation);
int StoreGet(const Invocation &invocation);
int StoreRemove(const Invocation &invocation);
int StoreDump(const Invocation &invocation);

} // namespace vmktool
