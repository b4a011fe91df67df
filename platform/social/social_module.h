#pragma once
// The social network: this machine's social accounts, sign-in per platform account and app with access
// tokens zipkart-server checks (signed with the platform's key, expiring), sign-out, the graph (the
// player, friends who use the app, friends who do not, pictures as PNG) and app requests (invites).
//
// JSON over POST:
//   /social/accounts       {}                                   -> {"accounts": [{id, name}]} first made first
//   /social/create-account {"name"?}                            -> {id, name} (a generated name without one)
//   /social/sign-in        {"account", "appId", "socialId"}     -> {"accessToken", "userId", "expires"}
//   /social/session        {"account", "appId"}                 -> {"signedIn": false} or the sign-in's answer
//                                                                  with "signedIn": true
//   /social/sign-out       {"account", "appId"}                 -> {"signedOut": bool}
//   /social/graph          {"accessToken", "path"}              -> "me": {id, name};
//                                                                  "me/friends", "me/invitable_friends":
//                                                                  {"data": [{id, name}], "summary":
//                                                                  {"total_count"}};
//                                                                  "<id>/picture?height=N", "me/picture?…":
//                                                                  {"picture": {"width", "height", "png"}},
//                                                                  "png" the PNG in standard Base64
//   /social/app-request    {"accessToken", "message", "to": [ids]} -> {"request", "to"}
// "account" is the platform account the player uses this machine with; a token that is not this
// platform's, expired or signed out gets 401; an unknown account or picture 404; a malformed request 400.
// Nothing changes on a refused request.

#include "platform/module.h"
#include "platform/social/social_directory.h"

namespace zk::platform {

class SocialModule final : public Module {
  public:
    explicit SocialModule(const ModuleContext& context) : _directory(context), _context(context) {}
    std::string_view Name() const override { return "social"; }
    void Migrate(Database& db) override;
    void Register(server::Router& router) override;

  private:
    server::HttpResponse Graph(const server::HttpRequest& request);
    SocialDirectory _directory;
    const ModuleContext& _context;
};

}  // namespace zk::platform
