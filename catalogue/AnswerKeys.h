#pragma once

#include <vector>

namespace catalogue {

// Every key of Analise the program uses, ascending: the screening keys 1..15
// followed by each hazard's run. A new assessment file holds exactly these.
std::vector<int> answerKeys();

} // namespace catalogue
