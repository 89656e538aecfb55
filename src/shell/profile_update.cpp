// Writing p.CFG from the program, and taking the new values in at once.
#include "common/file_io.h"
#include "shell/main_form.h"
#include "shell/profile_writer.h"

namespace penko {

void MainForm::writeProfileChanges(const std::map<size_t, std::string>& changes) {
    const std::filesystem::path path = m_folder / "p.CFG";
    replaceProfileFile(path, patchProfileItems(readProfileForWriting(path), changes));
    readProfile();
}

} // namespace penko
