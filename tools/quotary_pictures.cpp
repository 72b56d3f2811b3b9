// quotary-pictures: writes the README's pictures of the program's screens. See --help.
#include <fstream>
#include <iostream>
#include <string>

#include "pictures/readme_pictures.hpp"

int main(int argc, char** argv) {
  const std::string folder = argc == 2 ? argv[1] : "";
  // "--help" also lands here, because it starts with "-"; the usage goes to standard error with
  // status 0, and any other bad argument gives 2.
  if (folder.empty() || folder.starts_with("-")) {
    std::cerr << "Usage: quotary-pictures FOLDER\n"
                 "Writes the README's pictures of the program's screens, NAME.png, into FOLDER.\n";
    return folder == "--help" ? 0 : 2;
  }
  for (const vhq::PictureScene& scene : vhq::ReadmeScenes()) {
    const std::string path = folder + "/" + scene.name + ".png";
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << vhq::EncodePng(vhq::ScenePicture(scene));
    // Closing before the check makes a failed final write show in the stream state; the first
    // failure stops with status 1, and pictures already written stay.
    file.close();
    if (!file) {
      std::cerr << "quotary-pictures: " << path << " could not be written\n";
      return 1;
    }
    std::cout << path << "\n";
  }
  return 0;
}
