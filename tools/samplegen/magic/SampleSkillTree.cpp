#include "SampleSkillTree.h"

namespace SampleGen {

std::string sampleSkillTreeText()
{
    // "Thrust" needs "Slash" as its parent and "Guard" as a prerequisite from
    // the other group; the magic files are named as the pack would name them.
    return R"({
  "Groups": [
    {
      "GroupId": 1,
      "GroupName": "剑法",
      "GroupDescription": "剑术 \u00b7 入门",
      "Nodes": [
        {
          "Id": "slash",
          "SkillFile": "sample-slash.ini",
          "Icon": "asf\\magic\\slash.asf",
          "MaxLevel": 5,
          "Position": { "X": 0, "Y": 0 },
          "ChildIds": ["thrust"]
        },
        {
          "Id": "thrust",
          "SkillFile": "sample-thrust.ini",
          "RequiredLevel": 3,
          "RequiredPoints": 2,
          "Position": { "X": 0, "Y": 96.5 },
          "RequiredSkillIds": ["guard"]
        }
      ]
    },
    {
      "GroupId": 2,
      "GroupName": "内功",
      "Nodes": [
        {
          "Id": "guard",
          "SkillFile": "sample-guard.ini",
          "RequiredTotalPoints": 0,
          "MaxLevel": 3,
          "Position": { "X": 160, "Y": 0 }
        }
      ]
    }
  ]
}
)";
}

}  // namespace SampleGen
