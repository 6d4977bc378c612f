/*
 * Keeps the objective lines as constant tables, one per episode, and turns an episode and level
 * into the matching text. The two-argument look-up picks the table and checks the level against
 * that table's own size. The three-argument form calls it first and falls back on the caller's
 * line when the result is empty. Nothing is changed or cached, so calls may come in any order.
 * Position in a table is the only link between a text and its level.
 */
#include "game/core/Objectives.h"

// Entry i belongs to level i + 1, so inserting or moving a text shifts the levels after it. Keep
// exactly 25 entries, as the array type says. Long texts are written as adjacent literals that the
// compiler joins, as for level 4; a comma between the pieces would split one text into two
// entries.
const std::array<const char*, 25> AssistantText::InstructionEp1 = {
    // level 1
    "Your friends are missing you in playground. Go outside and play with your friends.",
    // level 2
    "In fridge, there is a chocolate cake. You have to eat it by avoiding your mom.",
    // level 3
    "Collect Remote Plane from your xBox room and play with it outside the house.",
    // level 4
    "Mom locked the main door of the house,so that you can't go towards swimming pool.Your goal is "
    "to find alternate way and go into the swimming pool.",
    // level 5
    "There is a puppy outside of your house, You need to go out through Game Room window and play "
    "with him.",
    // level 6
    "There is a xBox Room upstairs, You need to go to the xBox and play any game.",
    // level 7
    "Go to the Game Room and play with Pool to practice for the pool game tournament in school.",
    // level 8
    "You have to watch your favourite TV show, So sneak into your mom's room.",
    // level 9
    "Dad bought new perfume for mom, You have to go to bathroom and try her new perfume.",
    // level 10
    "Mom has hidden chocolates in kitchen. You have to find a way to reach there and get "
    "chocolates.",
    // level 11
    "There is a new trampoline outside the house but mom won't let you play on it until your "
    "homework is complete. Sneak out and play on the trampoline.",
    // level 12
    "Mom hates it when you read comic books. Find comic book and go to your room to enjoy it.",
    // level 13
    "Dad recently got a new hoverboard. You have homework to do but you can spare a few minutes. "
    "Go play with the hoverboard.",
    // level 14
    "You saw some kids paint on the wall in a book. Go and paint a wall just like them on the back "
    "of the house.",
    // level 15
    "Mom got some fireworks but she doesn't let you play with them because she thinks you can't "
    "take care of yourself. Sneak out and play with fireworks.",
    // level 16
    "Dad bought a new kite but mom won't let you fly it. Go find out where it is and fly it "
    "outside.",
    // level 17
    "Mom won't make you more noodles because according to her you are not allowed more. Go make "
    "noodles yourself.",
    // level 18
    "You are bored and want to watch a movie. But you don't have a laptop of your own to watch. Go "
    "find dad's laptop and watch on it.",
    // level 19
    "The school's hockey tournament is coming up and you don't have enough practice. Find your "
    "hockey stuff and practice for the tournament.",
    // level 20
    "The dog looks unclean and you want to wash it. Find the stuff to wash your dog and do it.",
    // level 21
    "You recently bought the new dancing video game but mom won't let you play it before your "
    "homework is done. Sneak into the Xbox room to play the game.",
    // level 22
    "Mom won't make you more ice cream because according to her it's dangerous for your health. Go "
    "make the ice cream yourself using the ice cream maker.",
    // level 23
    "There is a new action figure available in the online store but mom won't buy it for you. Find "
    "credit card and smart phone and order it yourself.",
    // level 24
    "Dad just bought a new ATV bike. Go try it out.",
    // level 25
    "Your friends want you to come play cricket with them. Find your cricket stuff and go outside "
    "to play.",
};

// Only five levels have a text here, while StartLevelIn checks the level against
// UserPrefs::totalLevels whatever the episode. A level above 5 can therefore start in this
// episode, and its objective has to come from the level's own line.
const std::array<const char*, 5> AssistantText::InstructionEp2 = {
    // level 1
    "You have to steal girl doll to annoy Miss T.Which is on some Bed under this kind of "
    "blanket.So you have to find it.",
    // level 2
    "Miss T like chocolates very much. So you have to steal these chocolates but first you have to "
    "find the key of this room on the first floor",
    // level 3
    "You have to make Miss T feel horror.So first get the key of the shed door which is under the "
    "mat of the main door and then get a thing from the box and place it in the kitchen.",
    // level 4
    "you have to get the pictures of Miss T as a child from this side table. But first you have to "
    "find the key of this room in these kind of cupboards on first floor",
    // level 5
    "This chandler is about to fall.So you have to take Miss T near it just before it falls to "
    "scare her.You can do this by finding a cat outside the house and placing it over the sofa.",
};

const std::array<const char*, 5> AssistantText::InstructionEp3 = {
    // level 1
    "Enter the house carefully and find the door to mystery",
    // level 2
    "She seems suspicious person , Find the rockets inside her house",
    // level 3
    "Find secret lever to open a hidden door in wall.  Rumors are these are locker for drugs",
    // level 4
    "There is a secret basement in this house. Find out.\n",
    // level 5
    "There is a prison in basement. You have to find and take its pictures\n",
};
// For example, episode 1 and level 4 read element 3, the swimming pool text. Episode 2 and level 6
// fail the size check, since that table has 5 entries, and give an empty string.
std::string AssistantText::Objective(int episode, int level) {
    // The parameter is generic because arrays of 25 and of 5 are different types. The return type
    // is spelled out because one return gives an empty brace list and the other a character
    // pointer.
    auto pick = [level](const auto& texts) -> std::string {
        // The range is checked before the subtraction: level 0 would otherwise become -1 and turn
        // into a huge index in the cast to size_t.
        if (level < 1 || level > static_cast<int>(texts.size())) return {};
        return texts[static_cast<size_t>(level - 1)];
    };
    switch (episode) {
        case 1:
            return pick(InstructionEp1);
        case 2:
            return pick(InstructionEp2);
        case 3:
            return pick(InstructionEp3);
        default:
            // An unknown episode gives the same empty string as an unknown level, so the caller
            // cannot tell the two apart.
            return {};
    }
}

std::string AssistantText::Objective(int episode, int level, std::string_view levelOwn) {
    std::string text = Objective(episode, level);
    // The assignment copies the characters, so the result does not depend on how long the buffer
    // behind `levelOwn` lives. If both texts are empty, the result is empty too.
    if (text.empty()) text = levelOwn;
    return text;
}
