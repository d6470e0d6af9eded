#include "app/pannello_laterale.h"

#include "app/applicazione.h"

namespace app {

void pannello_laterale(std::vector<AzioneUi>&, Applicazione&) {}

}  // namespace app
