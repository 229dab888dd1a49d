layout: "AaCcEeKkLlOoPpQqSsTtVvXxYyZz"
