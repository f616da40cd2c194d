// A scenario of the catalogue: a shipped PC template, changes laid over it, and the command
// lines of one or more successive starts of the program. It is data, kept in
// pcs/scenarios/NAME/, so that the scenario tests and a replay with qrvsim use the same PC:
//
//   scenario.txt   about "WHAT IT SHOWS"      one line, for listings
//                  template NAME              the PC template it starts from
//                  remove "WINPATH"           a file or folder taken off the PC (any number)
//                  start [ARGS...]            one start of the program, in order (at least one)
//   answers.txt    (optional) replaces the template's answers, for all starts together
//   registry.reg   (optional) merged into the template's registry; [-KEY] deletes a key
//   C/ D/ ...      (optional) files laid over the PC's drives, replacing those of the same name
#pragma once

#include <string>
#include <vector>

#include "platform/text.h"

namespace platform::sim {

struct Scenario {
  std::string name;
  Text about;
  std::string templateName;
  std::vector<Text> removals;
  std::vector<std::vector<Text>> starts;  // the arguments of each start
};

// The names of the scenarios in `pcsRoot`/scenarios, sorted.
std::vector<std::string> ScenarioNames(const std::string& pcsRoot);

// Reads pcs/scenarios/NAME/scenario.txt. On error `error` names the file and line.
bool LoadScenario(const std::string& pcsRoot, const std::string& name, Scenario* scenario,
                  std::string* error);

// Makes a new PC folder: the template, then the scenario's files and removals. On error
// nothing is left behind.
bool CreateScenarioPc(const std::string& pcsRoot, const Scenario& scenario,
                      const std::string& pcFolder, std::string* error);

// The `qrvsim run` words that replay a start: empty, or "-- ARGS..." quoted for a shell.
std::string ReplayArguments(const std::vector<Text>& arguments);

}  // namespace platform::sim
